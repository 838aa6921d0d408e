/*
 * Holds one replaceable time source: Now() calls the installed function when one is set, or else
 * reads the system clock.
 */
#include "data/Clock.h"

namespace data {
namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> s;
    return s;
}
}  // namespace

QDateTime Now() { return source() ? source()() : QDateTime::currentDateTime(); }

void SetClock(std::function<QDateTime()> s) { source() = std::move(s); }

}  // namespace data
