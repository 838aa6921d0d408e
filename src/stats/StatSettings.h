#pragma once

#include <QString>

// The five settings both statistics windows share ([Main] of Config.ini): a choice made in
// one window is what the other shows when it is next loaded.
namespace stats {

inline constexpr const char* kStatShowStyle = "StatShowStyle";
inline constexpr const char* kStatDeliveryDate = "StatDeliveryDate";
inline constexpr const char* kStatDeliveryNO = "StatDeliveryNO";
inline constexpr const char* kStatCustomerName = "StatCustomerName";
inline constexpr const char* kStatCreateRealName = "StatCreateRealName";

struct StatSettings {
    int showStyle = 0;  // item index of the display style, 0 = grid
    bool deliveryDate = true;
    bool deliveryNO = true;
    bool customerName = true;
    bool createRealName = true;
};

StatSettings ReadStatSettings();
// Stores one value at once, as the user changes it.
void WriteStatShowStyle(int index);
void WriteStatFilter(const char* key, bool on);

}  // namespace stats
