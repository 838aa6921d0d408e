#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The text of an initialisation file, read and changed the way the Windows profile
// functions do: section and key names match in any letter case, a value is the literal
// text after the first '=' without surrounding blanks (';', '\' and quotes included),
// lines that are neither a [section] nor a key=value pair are kept and ignored. A change
// rewrites only the one line it concerns, so comments, order, blank lines and line endings
// of a hand-edited file stay as they were.
namespace data {

class IniFile {
public:
    explicit IniFile(const QString& text = {});

    // The value of the first `key` in the first `section` of that name; none when missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets the value, adding the key at the end of its section or the section at the end
    // of the file. False (nothing changed) for a name or value that cannot be written on
    // one line: a line break, or '=' / ']' in the names.
    bool setValue(const QString& section, const QString& key, const QString& value);

    QString text() const;

private:
    struct Line {
        QString text;    // without its line break
        QString ending;  // "\r\n", "\n", "\r" or "" (last line)
    };
    // Index of the header line of `section`, -1 when missing.
    int sectionLine(const QString& section) const;
    // Index of the line of `key` after the header `header`, -1 when missing.
    int keyLine(int header, const QString& key) const;
    QString newline() const;

    QString bom_;
    QList<Line> lines_;
};

}  // namespace data
