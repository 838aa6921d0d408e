/*
 * Builds the inputs shared by the report tests: the reference delivery-note template as XML, a
 * detail dataset with predictable values, a layout-independent listing of an XML file's content,
 * and the bytes of fixture files under the source tree.
 */
#include "ReportFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

namespace reporttest {

QString ReferenceTemplateXml(int fixedRows) {
    // With fixedRows of 0 or less the master data band gets neither Child nor FixedRows, so Child1
    // is not linked to it.
    const QString fixed = fixedRows > 0
                              ? QStringLiteral(" Child=\"Child1\" FixedRows=\"%1\"").arg(fixedRows)
                              : QString();
    // The empty begin/end script is the one form that is not reported as an unexecuted script. The
    // 60 px page header places the first table row at 10 mm plus 60 px, which the layout tests
    // rely on.
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" ScriptText.Text="begin&#13;&#10;end.">
  <TfrxReportPage Name="Page1" PaperWidth="150" PaperHeight="190" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PageHeader1" Top="10" Height="60">
      <TfrxMemoView Name="MemoNO" Left="0" Top="0" Width="300" Height="20" Text="NO. [frxDsMain.&quot;DeliveryNO&quot;]"/>
      <TfrxPictureView Name="PicLogo" Left="400" Top="0" Width="100" Height="30"/>
      <TfrxMemoView Name="MemoHead" Left="0" Top="40" Width="200" Height="20" Text="名 称 及 规 格" Frame.Typ="15"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="100" Height="20" DataSetName="frxDsDetail"%1>
      <TfrxMemoView Name="MemoIndex" Left="0" Top="0" Width="40" Height="20" Text="[frxDsDetail.&quot;index&quot;]" Frame.Typ="15"/>
      <TfrxMemoView Name="MemoProduct" Left="40" Top="0" Width="160" Height="20" Text="[frxDsDetail.&quot;Product&quot;]" Frame.Typ="15"/>
    </TfrxMasterData>
    <TfrxChild Name="Child1" Top="140" Height="20">
      <TfrxMemoView Name="MemoEmpty" Left="0" Top="0" Width="200" Height="20" Frame.Typ="15"/>
    </TfrxChild>
    <TfrxFooter Name="Footer1" Top="180" Height="40">
      <TfrxMemoView Name="MemoTotal" Left="0" Top="0" Width="200" Height="20" Text="￥[frxDsMain.&quot;TotalMoney&quot;]" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" HAlign="haRight"/>
    </TfrxFooter>
  </TfrxReportPage>
</TfrxReport>
)")
        .arg(fixed);
}

// Field order matches each row's values. With SubTotal i * 10, n rows sum to 10 * n(n + 1) / 2,
// e.g. 60 for 3 rows.
report::Dataset DetailRows(int lines) {
    report::Dataset d;
    d.name = QStringLiteral("frxDsDetail");
    d.fields = QStringList{"ID", "index", "Product", "SubTotal"};
    for (int i = 1; i <= lines; ++i) {
        d.rows << QVariantList{i, i, QStringLiteral("P%1").arg(i), i * 10.0};
    }
    return d;
}

// Indentation and line ends are dropped, since whitespace-only text is skipped, but attribute
// order and element nesting are kept. Files that differ only in layout therefore compare equal.
QStringList XmlContent(const QString& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            out << "<" + r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                out << a.name().toString() + "=" + a.value().toString();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            out << r.text().toString();
        } else if (r.isEndElement()) {
            out << ">";
        }
    }
    // A parse error is reported as a failed expectation, and the list read up to that point is
    // still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// A file that cannot be opened gives a failed expectation and an empty byte array, so the caller's
// parse fails next.
QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(TARNEX_SOURCE_DIR "/tests/report/fixtures/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

}  // namespace reporttest
