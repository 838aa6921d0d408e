#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "report/ReportModel.h"

// The one table of the properties of pages, bands and objects: which attribute of the file
// holds each, how its text reads and writes, its default and bounds, and how it reaches the
// model. The reader, the writer and the designer's property panel all go through it, so a
// property added here is read, written back and editable alike.
namespace report {

enum class PropertyType {
    Number,   // a decimal number, point or comma
    Integer,  // a whole number within [low, high]
    Bool,     // True / False
    Text,
    Color,    // a Windows colour integer 0x00BBGGRR, or "none"
    Enum,     // one of `names`; the value is its index
    Flags,    // a bit set written as a number; `names` are the bits 1, 2, 4, 8 as words
    Picture,  // hexadecimal picture data
};

// How the designer shows a number: positions in pixels are shown in millimetres.
enum class PropertyUnit { None, Pixel, Millimetre, Degree };

// The text form of one property, independent of what it belongs to.
struct PropertyFormat {
    QString attr;  // attribute name in the file
    // Other names the designer has written the same property under (older or newer
    // versions); read when `attr` is absent, and written back under the name the file had.
    QStringList aliases;
    QString label;  // shown in the designer
    PropertyType type = PropertyType::Text;
    QVariant def;  // the value an absent attribute has
    PropertyUnit unit = PropertyUnit::None;
    double low = 0, high = 0;  // bounds of Integer (and of Number where low < high)
    QStringList names;         // Enum and Flags: the words of the file
    QStringList labels;        // Enum: the words shown in the designer

    // The value of the attribute's text; an absent attribute (null text) gives the default,
    // and so does text that does not read as this type.
    QVariant parse(const QString& text) const;
    // The text for a value. `previous` is the attribute's text before: a number keeps the
    // decimal separator it was written with.
    QString format(const QVariant& value, const QString& previous = {}) const;
    // Whether the value lies within the bounds the engine accepts.
    bool inBounds(double value) const { return !(low < high) || (value >= low && value <= high); }
};

template <typename T>
struct Property : PropertyFormat {
    std::function<QVariant(const T&)> get;
    std::function<void(T&, const QVariant&)> set;
    unsigned kinds = ~0u;  // objects: the ObjectKind bits it applies to

    bool appliesTo(ObjectKind kind) const { return kinds & (1u << unsigned(kind)); }
};

using ObjectProperty = Property<ReportObject>;
using BandProperty = Property<Band>;
using PageProperty = Property<ReportPage>;

const QList<ObjectProperty>& ObjectProperties();
const QList<BandProperty>& BandProperties();
const QList<PageProperty>& PageProperties();

// The property of that attribute name, or null.
const ObjectProperty* FindObjectProperty(const QString& attr);
const BandProperty* FindBandProperty(const QString& attr);
const PageProperty* FindPageProperty(const QString& attr);

// Every property of the table that applies, read from `attrs` into `target`.
void ReadProperties(ReportObject& target, const QList<XmlAttr>& attrs);
void ReadProperties(Band& target, const QList<XmlAttr>& attrs);
void ReadProperties(ReportPage& target, const QList<XmlAttr>& attrs);

// Every property that applies, written into `attrs`: an attribute whose text already reads
// as the value stays as it is, an absent one is added only when the value is not the
// default, so a file read and written back keeps its text.
void WriteProperties(const ReportObject& source, QList<XmlAttr>& attrs);
void WriteProperties(const Band& source, QList<XmlAttr>& attrs);
void WriteProperties(const ReportPage& source, QList<XmlAttr>& attrs);

// Why a number of the template lies beyond what a page can show (a position, size, font,
// row count or display format width), naming the page, band or object; empty when every
// number is within bounds. The reader refuses such a template.
QString BoundsProblem(const Template& tpl);

// Number text as the file has it: a point or a comma as the decimal separator. Gives
// `fallback` for anything else, including infinities and NaN.
double ReadNumber(const QString& text, double fallback);

}  // namespace report
