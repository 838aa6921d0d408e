/*
 * Opens an in-memory zip archive through libzip and hands out its entries as read-only sequential
 * QIODevices. The constructor builds a buffer source over the member byte array and keeps either
 * the open archive or a message saying why opening failed. open() locates an entry, refuses
 * encrypted entries and entries whose declared size is already over the limit, and wraps the
 * libzip file handle in PartDevice. PartDevice counts the bytes it really unpacks. On corrupt data
 * or on passing the limit it fails that read and every later one, and records the reason in both
 * its error string and kPartErrorProperty.
 */
#include "office/ZipPackage.h"

#include <zip.h>

#include <QVariant>

namespace office {
namespace {

class PartDevice : public QIODevice {
public:
    PartDevice(zip_file_t* file, QString name, qint64 maxBytes)
        : file_(file), name_(std::move(name)), maxBytes_(maxBytes) {
        open(QIODevice::ReadOnly);
    }
    ~PartDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once failed, every later read fails too, so a caller that retries gets no more data.
        if (failed_) return -1;
        const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
        if (n < 0) {
            fail(QStringLiteral("其中的 %1 压缩数据已损坏（%2）。")
                     .arg(name_, QString::fromUtf8(zip_file_strerror(file_))));
            return -1;
        }
        total_ += n;
        // The limit is checked after the read, so the call that crosses it returns -1 even though
        // bytes were copied into data; with maxBytes 100 and reads of 64, the second read brings
        // total_ to 128 and fails.
        if (total_ > maxBytes_) {
            fail(PartTooLargeText(name_, maxBytes_));
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void fail(const QString& why) {
        failed_ = true;
        setErrorString(why);
        setProperty(kPartErrorProperty, why);
    }

    zip_file_t* file_;
    QString name_;
    qint64 maxBytes_;
    qint64 total_ = 0;
    bool failed_ = false;
};

}  // namespace

QString PartTooLargeText(const QString& partName, qint64 maxBytes) {
    // maxBytes >> 20 turns bytes into whole MB, rounding down: 104857600 gives 100.
    return QStringLiteral("其中的 %1 解压后超过 %2 MB，可能是损坏或恶意的文件。")
        .arg(partName)
        .arg(maxBytes >> 20);
}

ZipPackage::ZipPackage(const QByteArray& bytes) : bytes_(bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // On failure libzip leaves the source to the caller, so it is freed here; on success the
        // archive owns it.
        if (!archive_) zip_source_free(source);
    }
    if (!archive_) {
        openError_ = QStringLiteral("压缩包不完整或已损坏（%1）。")
                         .arg(QString::fromUtf8(zip_error_strerror(&error)));
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage() {
    if (archive_) zip_discard(archive_);
}

bool ZipPackage::contains(const QString& partName) const {
    return archive_ && zip_name_locate(archive_, partName.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<QIODevice> ZipPackage::open(const QString& partName, qint64 maxBytes,
                                            QString* error) {
    if (!archive_) {
        *error = openError_;
        return nullptr;
    }
    const QByteArray name = partName.toUtf8();
    const zip_int64_t index = zip_name_locate(archive_, name.constData(), 0);
    if (index < 0) {
        *error = QStringLiteral("缺少 %1。").arg(partName);
        return nullptr;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // When stat fails, or a field is not marked valid, these checks are skipped and only
    // PartDevice's counting bounds the size.
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) == 0) {
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            *error = QStringLiteral("工作簿已加密，请在 Excel 中取消密码后再导入。");
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
            *error = PartTooLargeText(partName, maxBytes);
            return nullptr;
        }
    }
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) {
        *error = QStringLiteral("无法读取其中的 %1（%2）。")
                     .arg(partName, QString::fromUtf8(zip_strerror(archive_)));
        return nullptr;
    }
    return std::make_unique<PartDevice>(file, partName, maxBytes);
}

}  // namespace office
