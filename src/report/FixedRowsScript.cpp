/*
 * Recognises, without running it, a template script that only pads a data band to a fixed number
 * of rows per page. scriptOf strips comments and quoted strings from the script text, and
 * pageMaxRow reads the PageMaxRow constant. onlyThePattern checks that every identifier is a fixed
 * Pascal or engine word, a band name, or a name the script declares. ScriptFixedRows combines
 * these checks for one band, and IsFixedRowsScript runs them over every band.
 */
#include "report/FixedRowsScript.h"

#include <QRegularExpression>
#include <QSet>

namespace report {
namespace {

QString scriptOf(const Template& tpl) {
    QString script = AttrValue(tpl.attrs, "ScriptText.Text");
    // Removes // line comments, { } comments and (* *) comments, even across lines. Strings are
    // removed afterwards, so words inside quotes never count as identifiers.
    static const QRegularExpression comments(QStringLiteral(R"(//[^\n]*|\{[^}]*\}|\(\*.*?\*\))"),
                                             QRegularExpression::DotMatchesEverythingOption);
    script.remove(comments);
    static const QRegularExpression strings(QStringLiteral("'[^']*'"));
    return script.remove(strings);
}

int pageMaxRow(const QString& script) {
    // Matches "PageMaxRow = 30" or "PageMaxRow := 30" without regard to case, taking one to four
    // digits from the first match only; without a match the result is 0.
    static const QRegularExpression constant(QStringLiteral(R"(\bPageMaxRow\s*:?=\s*(\d{1,4})\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto m = constant.match(script);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Every word of the script is Pascal, a band of the template, a name the script declares or
// assigns, or one of the few engine calls the pattern needs.
bool onlyThePattern(const Template& tpl, const QString& script) {
    static const QSet<QString> words = {
        "begin",   "end",      "var",   "const",      "procedure", "sender", "tfrxcomponent",
        "integer", "boolean",  "if",    "then",       "else",      "and",    "or",
        "not",     "mod",      "div",   "while",      "do",        "for",    "to",
        "downto",  "repeat",   "until", "visible",    "true",      "false",  "engine",
        "newpage", "showband", "line",  "pagemaxrow", "inc",       "dec"};
    QSet<QString> allowed = words;
    for (const ReportPage& page : tpl.pages) {
        for (const Band& b : page.bands) allowed << b.name.toLower();
    }
    // Any identifier followed by ":=", ":" or "=" is allowed, so the left side of an "="
    // comparison is allowed as well, as is any procedure name.
    static const QRegularExpression declared(
        QStringLiteral(R"(\b([A-Za-z_]\w*)\s*(?::=|:|=)|\bprocedure\s+([A-Za-z_]\w*))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = declared.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        allowed << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toLower();
    }
    static const QRegularExpression word(QStringLiteral(R"([A-Za-z_]\w*)"));
    for (auto it = word.globalMatch(script); it.hasNext();) {
        // The first unknown identifier rejects the script. Number literals never match, because a
        // word must begin with a letter or '_'.
        if (!allowed.contains(it.next().captured(0).toLower())) return false;
    }
    return true;
}

}  // namespace

bool ScriptDoesNothing(const Template& tpl) {
    QString script = scriptOf(tpl).toLower();
    // Lowercased with all whitespace gone, "begin end." becomes "beginend.".
    script.remove(QRegularExpression(QStringLiteral("\\s")));
    return script.isEmpty() || script == QLatin1String("beginend.");
}

int ScriptFixedRows(const Template& tpl, const Band& band) {
    // Only a MasterData band that names a child band can be padded.
    if (band.kind != BandKind::MasterData || band.childName.isEmpty()) return 0;
    const QString script = scriptOf(tpl);
    const int rows = pageMaxRow(script);
    // Row counts outside 1 to 1000 are not taken as the pattern.
    if (rows <= 0 || rows > 1000) return 0;
    // The child's name must occur somewhere in the stripped script, matched without case.
    if (!script.contains(band.childName, Qt::CaseInsensitive)) return 0;
    return onlyThePattern(tpl, script) ? rows : 0;
}

bool IsFixedRowsScript(const Template& tpl) {
    for (const ReportPage& page : tpl.pages) {
        for (const Band& b : page.bands) {
            if (ScriptFixedRows(tpl, b) > 0) return true;
        }
    }
    return false;
}

}  // namespace report
