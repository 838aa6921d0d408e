/*
 * Reads and writes the single print settings row, ID 1, through the data helpers, mapping its
 * columns onto PrintSetting in SELECT order.
 */
#include "printsetup/PrintSettingStore.h"

#include <QSqlQuery>
#include <QVariant>

#include "data/ADOHelper.h"

namespace printsetup {

std::optional<PrintSetting> LoadPrintSetting() {
    QSqlQuery query;
    if (!data::GetQuery(query,
                        "SELECT ID, Logo, DeliveryTitle, RightRemark, BottomRemark"
                        " FROM tb_PrintSetting WHERE ID = 1") ||
        !query.next()) {
        return std::nullopt;
    }
    return PrintSetting{query.value(0).toInt(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString(),
                        query.value(4).toString()};
}

// Parameters bind in placeholder order, so the list must follow Logo, DeliveryTitle, RightRemark,
// BottomRemark; the id field is not written.
bool SavePrintSetting(const PrintSetting& setting) {
    return data::UpdateRecord(
        "UPDATE tb_PrintSetting SET Logo = ?, DeliveryTitle = ?, RightRemark = ?,"
        " BottomRemark = ? WHERE ID = 1",
        {setting.logo, setting.deliveryTitle, setting.rightRemark, setting.bottomRemark});
}

}  // namespace printsetup
