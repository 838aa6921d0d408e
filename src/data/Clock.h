#pragma once

#include <QDateTime>
#include <functional>

// The program's notion of "now". Tests fix it; everything that shows or stores the
// current date or time asks here.
namespace data {

QDateTime Now();

// Installs a fixed clock (or any source); an empty function restores the system clock.
void SetClock(std::function<QDateTime()> source);

}  // namespace data
