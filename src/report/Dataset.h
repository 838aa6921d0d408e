#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a report reads: named tables of rows. Field and dataset names are matched without
// regard to letter case, as templates written by hand often differ there.
namespace report {

struct Dataset {
    QString name;
    QStringList fields;
    QList<QVariantList> rows;

    int fieldIndex(const QString& field) const {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
        }
        return -1;
    }
};

using Datasets = QList<Dataset>;

inline const Dataset* FindDataset(const Datasets& sets, const QString& name) {
    for (const Dataset& d : sets) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    }
    return nullptr;
}

}  // namespace report
