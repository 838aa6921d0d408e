/*
 * Keeps an INI text as a list of lines, each with its own line break, plus a leading byte order
 * mark if there is one, so text() gives back the input unchanged until setValue edits it. Lookups
 * go from sectionLine to keyLine to splitPair, match names in any letter case and stop at the
 * first match. setValue either rewrites one existing line, inserts a key into the found section or
 * appends a new section, using the break from newline().
 */
#include "data/IniFile.h"

namespace data {
namespace {

// Only the text between '[' and the first ']' is the name, trimmed: "[ Main ] x" gives "Main", and
// "[Main" with no ']' is not a header.
bool isSectionHeader(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return false;
    const int close = t.indexOf(']');
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool isComment(const QString& line) { return line.trimmed().startsWith(';'); }

// key=value: the key before the first '=', both without surrounding blanks.
bool splitPair(const QString& line, QString* key, QString* value) {
    // A commented line such as ";a=b" never gives a pair, so it is never matched or rewritten.
    if (isComment(line)) return false;
    const int eq = line.indexOf('=');
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    // A line like " = x" has no key and is skipped, and setValue refuses such keys as well.
    if (key->isEmpty()) return false;
    if (value) *value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

IniFile::IniFile(const QString& text) {
    QString rest = text;
    if (rest.startsWith(QChar(0xFEFF))) {
        bom_ = rest.left(1);
        rest.remove(0, 1);
    }
    qsizetype start = 0;
    while (start < rest.size()) {
        qsizetype end = start;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
        Line line{rest.mid(start, end - start), QString()};
        if (end < rest.size()) {
            // A lone '\r' or '\n' also ends a line, and the last line keeps an empty ending when
            // the text has no final break, so "a\r\nb" becomes ("a", "\r\n") and ("b", "").
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            line.ending = crlf ? QStringLiteral("\r\n") : rest.mid(end, 1);
            end += line.ending.size();
        }
        lines_ << line;
        start = end;
    }
}

int IniFile::sectionLine(const QString& section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i) {
        if (isSectionHeader(lines_[i].text, &name) && sameName(name, section)) return i;
    }
    return -1;
}

int IniFile::keyLine(int header, const QString& key) const {
    QString k;
    // The search stops at the next header, so it never finds a key in a later section or in a
    // repeated section of the same name.
    for (int i = header + 1; i < lines_.size(); ++i) {
        if (isSectionHeader(lines_[i].text, nullptr)) break;
        if (splitPair(lines_[i].text, &k, nullptr) && sameName(k, key)) return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int header = sectionLine(section);
    if (header < 0) return std::nullopt;
    const int at = keyLine(header, key);
    if (at < 0) return std::nullopt;
    QString k, v;
    splitPair(lines_[at].text, &k, &v);
    return v;
}

QString IniFile::newline() const {
    for (const Line& l : lines_) {
        if (!l.ending.isEmpty()) return l.ending;
    }
    // A file with no line break at all, including an empty one, gets "\n".
    return QStringLiteral("\n");
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    auto oneLine = [](const QString& s) { return !s.contains('\n') && !s.contains('\r'); };
    // Each refused input would read back as something else: a key with '=' splits early, a key
    // starting with '[' or ';' reads as a header or a comment, and a ']' cuts the section name
    // short.
    if (!oneLine(section) || !oneLine(key) || !oneLine(value) || section.contains(']') ||
        key.contains('=') || key.trimmed().isEmpty() || key.trimmed().startsWith('[') ||
        key.trimmed().startsWith(';') || section.trimmed().isEmpty()) {
        return false;
    }
    const QString nl = newline();
    int header = sectionLine(section);
    if (header >= 0) {
        const int at = keyLine(header, key);
        if (at >= 0) {
            // Keep the key as the file spells it, and what stood around the '='.
            QString& text = lines_[at].text;
            const int eq = text.indexOf('=');
            // The blanks after '=' are kept and everything after them is replaced, so "Key = old"
            // becomes "Key = new".
            int valueStart = eq + 1;
            while (valueStart < text.size() && text[valueStart].isSpace()) ++valueStart;
            text = text.left(valueStart) + value;
            return true;
        }
        // After the last key or comment of the section, before its trailing blank lines.
        int insertAt = header + 1;
        for (int i = header + 1; i < lines_.size(); ++i) {
            if (isSectionHeader(lines_[i].text, nullptr)) break;
            // For "[A]", "x=1", "", "[B]" this ends two lines past the header, so the new key goes
            // right after x=1 and the blank line stays before [B].
            if (!lines_[i].text.trimmed().isEmpty()) insertAt = i + 1;
        }
        // When the line before is the file's last line and has no break, it gets one so the new
        // line does not run onto it.
        if (lines_[insertAt - 1].ending.isEmpty()) lines_[insertAt - 1].ending = nl;
        lines_.insert(insertAt, Line{key + "=" + value, nl});
        return true;
    }
    if (!lines_.isEmpty()) {
        if (lines_.last().ending.isEmpty()) lines_.last().ending = nl;
        // A blank line is added between the new section and any text before it that is not blank.
        if (!lines_.last().text.trimmed().isEmpty()) lines_ << Line{QString(), nl};
    }
    lines_ << Line{"[" + section + "]", nl} << Line{key + "=" + value, nl};
    return true;
}

QString IniFile::text() const {
    QString out = bom_;
    for (const Line& l : lines_) out += l.text + l.ending;
    return out;
}

}  // namespace data
