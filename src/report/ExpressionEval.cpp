/*
 * Parses an expression by recursive descent into a tree of Nodes, then walks that tree to a
 * QVariant. Precedence runs, from loosest to tightest, through or, and, comparison, additive,
 * term, unary and primary. Any syntax error clears ok_, so parseAll returns null and Evaluate
 * returns an invalid QVariant. The Evaluator reads variables, fields and rows only through the
 * EvalContext callbacks, and turns operands into doubles with num. An aggregate evaluates its
 * argument again for each row that forEachRow makes current.
 */
#include "report/ExpressionEval.h"

#include <QDateTime>
#include <cmath>
#include <memory>
#include <vector>

#include "report/Expression.h"

namespace report {
namespace {

// Literal uses value only; Field uses dataset and name; Variable uses name; Unary and Binary keep
// the operator in name and their operands in args; Call keeps the lowercased function name and its
// arguments. Kind defaults to Literal, so number and string nodes only set value.
struct Node {
    enum Kind { Literal, Field, Variable, Unary, Binary, Call } kind = Literal;
    QVariant value;
    QString name, dataset;  // operator, variable or function name; dataset of a field
    std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

// Only orExpr and prefix operators count toward this depth, so deeply nested parentheses, call
// arguments or long chains of "-" and "not" make the parse fail instead of recursing further.
constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    NodePtr parseAll() {
        NodePtr n = orExpr();
        skip();
        // The whole input must be consumed. For "1 2" the parse stops before "2", so the result is
        // null.
        return ok_ && i_ == s_.size() ? std::move(n) : nullptr;
    }

private:
    void skip() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    bool take(const QString& token) {
        skip();
        // The match ignores case, so "AND", "Div" and "or" all match.
        if (s_.mid(i_, token.size()).compare(token, Qt::CaseInsensitive) != 0) return false;
        // A word operator is not the start of a longer name.
        const int end = i_ + int(token.size());
        // A word operator needs a boundary after it, so "order" never matches "or" but "or(" does.
        // Symbol tokens need no boundary.
        if (token[0].isLetter() && end < s_.size() &&
            (s_[end].isLetterOrNumber() || s_[end] == '_'))
            return false;
        i_ = end;
        return true;
    }
    NodePtr fail() {
        ok_ = false;
        return nullptr;
    }
    NodePtr binary(const QString& op, NodePtr a, NodePtr b) {
        // A failed operand makes the whole node fail, and because fail clears ok_ the operator
        // loops stop too.
        if (!a || !b) return fail();
        auto n = std::make_unique<Node>();
        n->kind = Node::Binary;
        n->name = op.toLower();
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr orExpr() {
        if (++depth_ > kMaxDepth) return fail();
        NodePtr n = andExpr();
        while (ok_ && take("or")) n = binary("or", std::move(n), andExpr());
        --depth_;
        return n;
    }
    NodePtr andExpr() {
        NodePtr n = comparison();
        while (ok_ && take("and")) n = binary("and", std::move(n), comparison());
        return n;
    }
    NodePtr comparison() {
        NodePtr n = additive();
        // Two-character operators are tried before their one-character prefixes; otherwise "<="
        // would take "<" and then fail on "=". Only one comparison is parsed, so in "a<b<c" the
        // text "<c" is left over and parseAll fails.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (ok_ && take(op)) return binary(op, std::move(n), additive());
        }
        return n;
    }
    NodePtr additive() {
        NodePtr n = term();
        while (ok_) {
            if (take("+"))
                n = binary("+", std::move(n), term());
            else if (take("-"))
                n = binary("-", std::move(n), term());
            else
                break;
        }
        return n;
    }
    NodePtr term() {
        NodePtr n = unary();
        while (ok_) {
            QString op;
            for (const char* o : {"*", "/", "div", "mod"}) {
                if (take(o)) {
                    op = o;
                    break;
                }
            }
            if (op.isEmpty()) break;
            n = binary(op, std::move(n), unary());
        }
        return n;
    }
    NodePtr unary() {
        // Minus and not recurse into unary, so "--1" and "not not x" nest. "-3" becomes a Unary
        // minus applied to the literal 3.
        for (const char* op : {"-", "not"}) {
            if (take(op)) {
                if (++depth_ > kMaxDepth) return fail();
                NodePtr arg = unary();
                --depth_;
                if (!arg) return fail();
                auto n = std::make_unique<Node>();
                n->kind = Node::Unary;
                n->name = op;
                n->args.push_back(std::move(arg));
                return n;
            }
        }
        return primary();
    }
    // A doubled quote inside the string is one literal quote, so 'it''s' gives it's. An
    // unterminated string clears ok_, and the whole parse fails.
    QString quoted(QChar q) {  // at the opening quote
        QString out;
        ++i_;
        while (i_ < s_.size()) {
            if (s_[i_] == q) {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                    out += q;
                    i_ += 2;
                    continue;
                }
                ++i_;
                return out;
            }
            out += s_[i_++];
        }
        ok_ = false;
        return out;
    }
    QString word() {
        skip();
        const int start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == '_')) ++i_;
        // The trailing '#' becomes part of the name, so "Page#" reaches the variable callback as
        // "Page#".
        if (i_ < s_.size() && s_[i_] == '#') ++i_;  // Page#, Line#, TotalPages#
        return s_.mid(start, i_ - start);
    }
    // Name or Dataset."Field", after an optional '<'.
    NodePtr reference(bool angled) {
        const QString name = word();
        if (name.isEmpty()) return fail();
        auto n = std::make_unique<Node>();
        skip();
        // This is a field only when the quote comes straight after the dot; spaces are skipped
        // only before the dot. The field name may hold spaces because it is read as a quoted
        // string.
        if (i_ + 1 < s_.size() && s_[i_] == '.' && s_[i_ + 1] == '"') {
            ++i_;
            n->kind = Node::Field;
            n->dataset = name;
            n->name = quoted('"');
        } else {
            n->kind = Node::Variable;
            n->name = name;
        }
        if (angled && !take(">")) return fail();
        return n;
    }
    NodePtr primary() {
        skip();
        if (i_ >= s_.size()) return fail();
        const QChar c = s_[i_];
        if (c == '(') {
            ++i_;
            NodePtr n = orExpr();
            return take(")") ? std::move(n) : fail();
        }
        if (c == '\'') {
            auto n = std::make_unique<Node>();
            n->value = quoted('\'');
            return n;
        }
        if (c.isDigit() || c == '.') {
            const int start = i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == '.')) ++i_;
            bool ok = false;
            auto n = std::make_unique<Node>();
            n->value = s_.mid(start, i_ - start).toDouble(&ok);
            return ok ? std::move(n) : fail();
        }
        if (c == '<') {
            ++i_;
            return reference(true);
        }
        NodePtr ref = reference(false);
        // A field is never a call. A name not followed by "(" stays a Variable, and a failed
        // reference passes on as null.
        if (!ref || ref->kind != Node::Variable || !take("(")) return ref;
        auto call = std::make_unique<Node>();
        call->kind = Node::Call;
        // Function names are lowercased, so calls ignore case, while variable names keep the case
        // they were typed in.
        call->name = ref->name.toLower();
        if (!take(")")) {
            do {
                NodePtr arg = orExpr();
                if (!arg) return fail();
                call->args.push_back(std::move(arg));
            } while (take(","));
            if (!take(")")) return fail();
        }
        return call;
    }

    // s_ is the input, i_ the cursor into it, and depth_ the current nesting. ok_ stays false
    // after the first error.
    const QString s_;
    int i_ = 0;
    int depth_ = 0;
    bool ok_ = true;
};

// Only these stored types count, so a numeric string is not a number here, and truth("0") is true
// because the string is not empty.
bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// A bool becomes 0 or 1; anything else goes through its trimmed text. For example " 12 " gives 12
// with ok true, while "abc" or an invalid value gives 0 with ok false. A non-finite result becomes
// 0.
double num(const QVariant& v, bool* ok = nullptr) {
    bool good = false;
    const double d = v.metaType().id() == QMetaType::Bool ? double(v.toBool())
                                                          : v.toString().trimmed().toDouble(&good);
    if (ok) *ok = good || v.metaType().id() == QMetaType::Bool;
    return std::isfinite(d) ? d : 0;
}

// Delphi's FormatFloat picture: '0' and '#' digits, ',' for thousands, '.' decimals.
QString formatFloat(const QString& picture, double value) {
    // Counts the '0' and '#' characters after the first dot as decimals, and any ',' picks the
    // thousands form. For example "#,##0.00" becomes "%.2n" and "0" becomes "%.0f"; other picture
    // characters are ignored.
    const int dot = picture.indexOf('.');
    int decimals = 0;
    for (int k = dot + 1;
         dot >= 0 && k < picture.size() && (picture[k] == '0' || picture[k] == '#'); ++k)
        ++decimals;
    const QString pattern =
        QStringLiteral("%.%1%2").arg(decimals).arg(picture.contains(',') ? 'n' : 'f');
    return FormatNumber(value, pattern);
}

class Evaluator {
public:
    explicit Evaluator(const EvalContext& c) : c_(c) {}

    QVariant eval(const Node& n) {
        switch (n.kind) {
            case Node::Literal:
                return n.value;
            case Node::Field:
                // With no field callback set, every field is invalid.
                return c_.field ? c_.field(n.dataset, n.name) : QVariant();
            case Node::Variable:
                return variable(n.name);
            case Node::Unary: {
                const QVariant a = eval(*n.args[0]);
                if (n.name == "-") return -num(a);
                return !truth(a);
            }
            case Node::Binary:
                return binary(n);
            case Node::Call:
                return call(n);
        }
        return {};
    }

private:
    // The context is asked first, so it can shadow True and False. These are matched without case,
    // and any other unknown name is invalid.
    QVariant variable(const QString& name) {
        const QVariant v = c_.variable ? c_.variable(name) : QVariant();
        if (v.isValid()) return v;
        const QString lower = name.toLower();
        if (lower == "true") return true;
        if (lower == "false") return false;
        return {};
    }
    // An invalid value and an empty string are false, a number is true when it is nonzero, and any
    // other non-empty text is true.
    static bool truth(const QVariant& v) {
        if (v.metaType().id() == QMetaType::Bool) return v.toBool();
        if (isNumber(v)) return num(v) != 0;
        return !v.toString().isEmpty();
    }
    // Compares as numbers when both sides convert, so numeric strings and bools count: "10"
    // against "9" gives 1. Otherwise it falls back to QString comparison, which is case-sensitive.
    static int compare(const QVariant& a, const QVariant& b) {
        bool na = false, nb = false;
        const double x = num(a, &na), y = num(b, &nb);
        if (na && nb) return x < y ? -1 : (x > y ? 1 : 0);
        return a.toString().compare(b.toString());
    }
    QVariant binary(const Node& n) {
        const QString& op = n.name;
        // Short-circuits, so the right operand is not evaluated when the left one already decides.
        if (op == "and") return truth(eval(*n.args[0])) && truth(eval(*n.args[1]));
        if (op == "or") return truth(eval(*n.args[0])) || truth(eval(*n.args[1]));
        const QVariant a = eval(*n.args[0]), b = eval(*n.args[1]);
        if (op == "=") return compare(a, b) == 0;
        if (op == "<>") return compare(a, b) != 0;
        if (op == "<") return compare(a, b) < 0;
        if (op == ">") return compare(a, b) > 0;
        if (op == "<=") return compare(a, b) <= 0;
        if (op == ">=") return compare(a, b) >= 0;
        bool na = false, nb = false;
        const double x = num(a, &na), y = num(b, &nb);
        // Adds when both sides convert to numbers, otherwise joins the texts: '2'+'3' gives 5,
        // 'a'+1 gives "a1".
        if (op == "+") {
            if (na && nb) return x + y;
            return a.toString() + b.toString();
        }
        // The remaining arithmetic reads non-numeric operands as 0.
        if (op == "-") return x - y;
        if (op == "*") return x * y;
        if (op == "/") return y == 0 ? QVariant() : QVariant(x / y);
        const double ty = std::trunc(y);
        // Both operands are truncated toward zero and must stay within 9e15 so they fit a qint64.
        // C++ integer rules then give 7 div -2 = -3 and -7 mod 2 = -1; a zero divisor gives an
        // invalid value.
        if (ty == 0 || std::fabs(x) >= 9e15 || std::fabs(ty) >= 9e15) return {};
        if (op == "div") return double(qint64(std::trunc(x)) / qint64(ty));
        if (op == "mod") return double(qint64(std::trunc(x)) % qint64(ty));
        return {};
    }
    // The first dataset an expression reads.
    static QString datasetOf(const Node& n) {
        if (n.kind == Node::Field) return n.dataset;
        for (const auto& a : n.args) {
            if (QString d = datasetOf(*a); !d.isEmpty()) return d;
        }
        return {};
    }
    QVariant aggregate(const Node& n) {
        // A nested aggregate, a missing argument or a missing row callback returns invalid; inside
        // SUM(SUM(x)), for example, the inner SUM reads as 0.
        if (n.args.empty() || inAggregate_ || !c_.forEachRow) return {};
        // SUM(<value>, Band); COUNT(Band) counts the band's rows.
        QString band =
            n.args.size() > 1 && n.args[1]->kind == Node::Variable ? n.args[1]->name : QString();
        // COUNT(Band) takes its single plain name as the band, so the dataset passed on is empty.
        if (n.name == "count" && n.args.size() == 1 && n.args[0]->kind == Node::Variable)
            band = n.args[0]->name;
        inAggregate_ = true;
        double sum = 0, low = 0, high = 0;
        int count = 0;
        // The argument is evaluated once per row. Non-numeric values add 0 but still count, and
        // min and max start from the first row.
        c_.forEachRow(datasetOf(*n.args[0]), band, [&] {
            const double v = num(eval(*n.args[0]));
            sum += v;
            low = count ? qMin(low, v) : v;
            high = count ? qMax(high, v) : v;
            ++count;
        });
        inAggregate_ = false;
        if (n.name == "sum") return sum;
        if (n.name == "count") return count;
        // Over no rows, sum, count and avg are 0, and min and max stay at their starting 0.
        if (n.name == "avg") return count ? QVariant(sum / count) : QVariant(0.0);
        if (n.name == "min") return low;
        // The only name left here is max.
        return high;
    }
    QVariant call(const Node& n) {
        const QString& f = n.name;
        if (f == "sum" || f == "count" || f == "avg" || f == "min" || f == "max")
            return aggregate(n);
        // Only the chosen branch is evaluated, and the call needs exactly three arguments.
        if (f == "iif") {
            if (n.args.size() != 3) return {};
            return truth(eval(*n.args[0])) ? eval(*n.args[1]) : eval(*n.args[2]);
        }
        // The other functions evaluate every argument first. A missing argument reads as empty
        // text or 0.
        std::vector<QVariant> a;
        for (const auto& arg : n.args) a.push_back(eval(*arg));
        const auto text = [&](size_t k) { return k < a.size() ? a[k].toString() : QString(); };
        const auto number = [&](size_t k) { return k < a.size() ? num(a[k]) : 0.0; };
        if (f == "uppercase") return text(0).toUpper();
        if (f == "lowercase") return text(0).toLower();
        if (f == "trim") return text(0).trimmed();
        if (f == "length") return double(text(0).size());
        if (f == "copy") {
            // Positions are 1-based: Copy('abcdef', 2, 3) gives "bcd". The start is held to at
            // least 1 and the count to at least 0, and a start past the end gives empty text.
            const double from = qBound(1.0, number(1), 1e9), count = qBound(0.0, number(2), 1e9);
            return text(0).mid(qsizetype(from) - 1, qsizetype(count));
        }
        // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
        if (f == "round") return double(std::llround(qBound(-9e15, number(0), 9e15)));
        if (f == "abs") return std::fabs(number(0));
        // Truncates toward zero, so 3.7 gives "3".
        if (f == "inttostr") return QString::number(qint64(qBound(-9e15, number(0), 9e15)));
        // Fifteen significant digits hide binary noise: 0.1+0.2 prints as "0.3".
        if (f == "floattostr" || f == "str") return QString::number(number(0), 'g', 15);
        if (f == "formatfloat") return formatFloat(text(0), number(1));
        const QString dateKind = QStringLiteral("fkDateTime");
        // The format comes first and the value second.
        if (f == "formatdatetime" && a.size() == 2) return FormatValue(a[1], dateKind, text(0));
        if (f == "datetostr" && a.size() == 1) return FormatValue(a[0], dateKind, "yyyy-mm-dd");
        // An unknown function, or a wrong argument count for the date functions, gives an invalid
        // value.
        return {};
    }

    // The context is held by reference, so it must outlive the Evaluator; Evaluate keeps it alive
    // by using a temporary. inAggregate_ blocks aggregates nested inside one another.
    const EvalContext& c_;
    bool inAggregate_ = false;
};

}  // namespace

// Parses the expression again on every call; nothing is cached.
QVariant Evaluate(const QString& expression, const EvalContext& context) {
    Parser parser(expression);
    const NodePtr tree = parser.parseAll();
    if (!tree) return {};
    return Evaluator(context).eval(*tree);
}

}  // namespace report
