#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "support/RecordingUi.h"
#include "ui/MessageBoxes.h"
#include "ui/MessageLine.h"

namespace {

// Drives the message line one tick at a time: a step is a message written before the
// tick (empty: none), then the tick, then the label text expected after it.
TEST(MessageLineTest, CounterRulesForMasterDataAndSettingsForms) {
    const QString rest = QStringLiteral("提示:");
    const QString a = QStringLiteral("提示: 增加成功！");
    const QString b = QStringLiteral("提示: 删除成功！");
    struct Step {
        QString write;
        bool reset;  // show() resets the counter; showWithoutReset() does not
        QString after;
    };
    const struct {
        const char* name;
        QList<Step> steps;
    } cases[] = {
        // A message stays five ticks.
        {"one message",
         {{a, true, a}, {{}, true, a}, {{}, true, a}, {{}, true, a}, {{}, true, rest}}},
        // A second message two ticks later stays its own full five ticks.
        {"second message",
         {{a, true, a},
          {{}, true, a},
          {b, true, b},
          {{}, true, b},
          {{}, true, b},
          {{}, true, b},
          {{}, true, rest}}},
        // A settings form's message, written four ticks after the form opened, clears at
        // the next tick.
        {"without reset",
         {{{}, true, rest},
          {{}, true, rest},
          {{}, true, rest},
          {{}, true, rest},
          {a, false, rest}}},
    };
    for (const auto& c : cases) {
        QLabel label;
        ui::MessageLine line(&label);
        EXPECT_EQ(label.text(), rest);
        EXPECT_EQ(line.timer()->interval(), 1000);
        EXPECT_TRUE(line.timer()->isActive());
        int tick = 0;
        for (const Step& s : c.steps) {
            if (!s.write.isEmpty()) {
                if (s.reset) {
                    line.show(s.write);
                } else {
                    line.showWithoutReset(s.write);
                }
                EXPECT_EQ(label.text(), s.write) << c.name;
            }
            line.tmrAutoHideMsgTimer();
            ++tick;
            EXPECT_EQ(label.text(), s.after) << c.name << ", tick " << tick;
        }
    }
}

TEST(MessageBoxesTest, TitlesKindsAndAnswers) {
    testsupport::RecordingUi ui;
    ui.confirmAnswers = {true, false};
    ui::ShowInfo("i");
    ui::ShowError("e");
    EXPECT_TRUE(ui::AskConfirm("q"));
    EXPECT_FALSE(ui::AskConfirm("q"));
    ui::ShowTip("t");
    const struct {
        ui::MessageKind kind;
        const char* title;
        const char* text;
    } expected[] = {{ui::MessageKind::Info, "完成", "i"},
                    {ui::MessageKind::Error, "错误", "e"},
                    {ui::MessageKind::Confirm, "确认", "q"},
                    {ui::MessageKind::Confirm, "确认", "q"},
                    {ui::MessageKind::Tip, "提示", "t"}};
    ASSERT_EQ(ui.messages.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ui.messages[i].kind, expected[i].kind) << i;
        EXPECT_EQ(ui.messages[i].title, QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(ui.messages[i].text, QString::fromUtf8(expected[i].text)) << i;
    }
}

}  // namespace
