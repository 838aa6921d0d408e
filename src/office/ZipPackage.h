#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

struct zip;
struct zip_file;

// Read access to the parts of a zip package held in memory, with every part's unpacked size
// bounded: the size the archive declares is checked before reading, and the bytes actually
// unpacked are counted, so a part that lies about its size is stopped as well.
namespace office {

class ZipPackage {
public:
    explicit ZipPackage(const QByteArray& bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Empty when the archive opened; otherwise why not.
    const QString& openError() const { return openError_; }

    bool contains(const QString& partName) const;

    // A sequential device over one part; null with `error` set when it cannot be opened.
    // The device fails a read (and sets kPartErrorProperty) once more than `maxBytes` came out
    // or the data is corrupt.
    std::unique_ptr<QIODevice> open(const QString& partName, qint64 maxBytes, QString* error);

private:
    QByteArray bytes_;
    zip* archive_ = nullptr;
    QString openError_;
};

// The device's property that holds why a read failed (empty while it has not).
inline constexpr const char* kPartErrorProperty = "partError";

// Texts shared by the part device and the reader.
QString PartTooLargeText(const QString& partName, qint64 maxBytes);

}  // namespace office
