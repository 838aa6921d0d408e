/*
 * Tests for the report expression evaluator and for memo-text expansion. The fixture's EvalContext
 * answers variables, fields and row loops from one moving row index. Each case is evaluated and
 * then printed with FormatValue, so any invalid result shows as an empty string.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "report/Expression.h"
#include "report/ExpressionEval.h"

using namespace report;

namespace {

// Three rows of frxDsDetail (SubTotal 10, 20, 30; Product A, B, C), page 2 of 3, line 4.
struct Fixture {
    // The current row (0 to 2); the field lookup reads it, so row 0 gives SubTotal 10 and Product
    // "A".
    int row = 0;
    EvalContext context() {
        EvalContext c;
        // Variable names are matched case-insensitively; any other name returns an invalid
        // QVariant.
        c.variable = [](const QString& name) -> QVariant {
            const QString n = name.toLower();
            if (n == "page" || n == "page#") return 2;
            if (n == "totalpages" || n == "totalpages#") return 3;
            if (n == "line" || n == "line#") return 4;
            if (n == "date") return QDate(2024, 3, 5);
            return {};
        };
        c.field = [this](const QString& ds, const QString& f) -> QVariant {
            if (ds.compare("frxDsDetail", Qt::CaseInsensitive) != 0) return {};
            if (f == "SubTotal") return (row + 1) * 10.0;
            if (f == "Product") return QString(QChar('A' + row));
            return {};
        };
        c.forEachRow = [this](const QString& ds, const QString& band,
                              const std::function<void()>& each) {
            // The loop runs if either the dataset or the band matches. It saves and restores row,
            // so an aggregate leaves the current row as it was; e.g. SUM over the three rows gives
            // 10 + 20 + 30 = 60.
            if (ds != "frxDsDetail" && band != "MasterData1") return;
            const int saved = row;
            for (row = 0; row < 3; ++row) each();
            row = saved;
        };
        return c;
    }
};

}  // namespace

// Errors are expected to print as "": division by zero, an unknown function and an incomplete
// expression. A nested aggregate yields 0.
TEST(ExpressionEvalTest, TheFormsTemplatesUse) {
    const struct {
        const char* expression;
        QString expected;  // as printed
    } cases[] = {
        {"<frxDsDetail.\"Product\">", "A"},
        {"frxDsDetail.\"SubTotal\" * 2 + 1", "21"},
        {"[Page] / [TotalPages]", ""},  // brackets inside an expression are not ours
        {"<Page> + 1", "3"},
        {"Page# = 2", "true"},
        {"'第' + IntToStr(<Page#>) + '页'", "第2页"},
        {"SUM(<frxDsDetail.\"SubTotal\">, MasterData1)", "60"},
        {"COUNT(<frxDsDetail.\"SubTotal\">)", "3"},
        {"AVG(<frxDsDetail.\"SubTotal\">)", "20"},
        {"MIN(<frxDsDetail.\"SubTotal\">) + MAX(<frxDsDetail.\"SubTotal\">)", "40"},
        {"IIF(<Line#> mod 2 = 0, 'even', 'odd')", "even"},
        {"Copy(UpperCase('delivery'), 2, 3) + Trim('  x ')", "ELIx"},
        {"FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
        {"FormatDateTime('yyyy年mm月dd日', <Date>)", "2024年03月05日"},
        {"7 div 2 + 7 mod 2 - -1", "5"},
        {"(1 < 2) and not (3 <= 2) or false", "true"},
        {"'It''s'", "It's"},
        {"1 / 0", ""},
        {"SUM(SUM(<frxDsDetail.\"SubTotal\">))", "0"},
        {"Unknown(1)", ""},
        {"1 +", ""},
        {"ShellExecute('rm -rf /')", ""},
    };
    Fixture f;
    const EvalContext c = f.context();
    for (const auto& t : cases) {
        EXPECT_EQ(FormatValue(Evaluate(t.expression, c), {}, {}), t.expected) << t.expression;
    }
    // Deep nesting is refused, not a stack overflow.
    EXPECT_FALSE(Evaluate(QString(100000, '(') + "1" + QString(100000, ')'), c).isValid());
    EXPECT_FALSE(Evaluate(QString(100000, '-') + "1", c).isValid());
}

// Inside brackets, the text after # is a format: #n%2.2n prints 60 as 60.00, and #d applies a date
// pattern.
TEST(ExpressionEvalTest, InlineFormatsInMemoText) {
    Fixture f;
    const EvalContext c = f.context();
    const auto resolve = [&](const QString& e) { return Evaluate(e, c); };
    EXPECT_EQ(ExpandText("合计 [SUM(<frxDsDetail.\"SubTotal\">) #n%2.2n] 元", resolve, {}, {}),
              QStringLiteral("合计 60.00 元"));
    EXPECT_EQ(ExpandText("[<Date> #dyyyy/mm/dd]", resolve, {}, {}), "2024/03/05");
}
