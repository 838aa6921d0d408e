/*
 * Builds delivery numbers from the numbering settings and moves the stored counter on.
 * DeliveryNOWithCounter joins the custom prefix, today's date as yyMMdd when the date switch is
 * on, and a counter text. GetDeliveryNO feeds it the stored counter. NextCounter computes the
 * following counter text at the same or a greater width, and IncDeliveryBeginNum writes that text
 * back as the new counter. Every result is a data::Expected, so a bad switch or counter comes back
 * as readable failure text rather than a number.
 */
#include "delivery/DeliveryNumbering.h"

#include <limits>

#include "data/Clock.h"
#include "data/TruthValue.h"
#include "delivery/DeliverySettings.h"

namespace delivery {

data::Expected<QString> DeliveryNOWithCounter(const NumberingSettings& settings,
                                              const QString& counter) {
    const QString& dateSwitch = settings.preDate;
    // The stored switch must read as a truth value; for anything else no number is formed, and the
    // failure text quotes the stored value.
    const std::optional<bool> withDate = data::TextToBool(dateSwitch);
    if (!withDate) {
        return data::Expected<QString>::failure(
            QStringLiteral("送货单号设置有误：“加日期前缀”的值“%1”无效。\r\r"
                           "请在【基础数据】->【送货单号】中重新保存设置。")
                .arg(dateSwitch));
    }
    QString number = settings.preCustom;
    // With prefix "SH", the switch off and counter "0007", the result is "SH0007"; with the switch
    // on, six date digits go between prefix and counter.
    if (*withDate) number += data::Now().date().toString(QStringLiteral("yyMMdd"));
    return number + counter;
}

data::Expected<QString> GetDeliveryNO() {
    const NumberingSettings settings = ReadNumberingSettings();
    return DeliveryNOWithCounter(settings, settings.beginNum);
}

QString GetDeliveryBeginNum() { return ReadNumberingSettings().beginNum; }

data::Expected<QString> NextCounter(const QString& counter) {
    bool ok = false;
    const qlonglong value = counter.toLongLong(&ok);
    // Rejects text toLongLong cannot read, text with spaces around it, and values outside int; the
    // upper bound is exclusive so that value + 1 still fits in int. "0000009" gives 10, padded to
    // width 7 as "0000010"; "99" gives "100". The width counts a sign, so "-05" gives "-004".
    if (!ok || counter.trimmed() != counter || value < std::numeric_limits<int>::min() ||
        value >= std::numeric_limits<int>::max()) {
        return data::Expected<QString>::failure(
            QStringLiteral("送货单号的起始数“%1”不是有效的整数，单号计数没有改变。\r\r"
                           "请在【基础数据】->【送货单号】中重新设置起始数。")
                .arg(counter));
    }
    const qlonglong next = value + 1;
    const int width = static_cast<int>(counter.size());
    QString digits = QString::number(next < 0 ? -next : next);
    // "%.Wd": at least W digits, the sign not counted.
    digits = QString(std::max(0, width - static_cast<int>(digits.size())), QChar('0')) + digits;
    return (next < 0 ? QStringLiteral("-") : QString()) + digits;
}

data::Expected<QString> IncDeliveryBeginNum() {
    const data::Expected<QString> next = NextCounter(GetDeliveryBeginNum());
    // A counter that cannot advance is passed on unchanged and nothing is written.
    if (!next) return next;
    if (!WriteBeginNum(*next)) {
        return data::Expected<QString>::failure(
            QStringLiteral("无法写入配置文件，单号计数没有改变。"));
    }
    return next;
}

}  // namespace delivery
