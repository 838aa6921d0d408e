// Scale benchmarks: fills a data folder with years of data and measures one case per run, so
// every case starts a fresh process (its peak memory is its own). bench/run-table.sh runs
// them all and prints the table of bench/README.md.
//   bench_scale fill DIR PRODUCTS CUSTOMERS NOTES
//   bench_scale picker|store|addnote|notelist|print|batch [N]|customer|product DIR
//   (notelist-once and notelist-first are the child processes of notelist)
#include <QApplication>
#include <cstdio>

#include "ScaleCases.h"
#include "SqliteRef.h"
#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/Provisioning.h"
#include "ui/MessageBoxes.h"

namespace {

// Message boxes go to standard error; nothing waits for a click.
class QuietUi : public ui::UiServices {
public:
    bool message(ui::MessageKind, const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return true;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    bool openFolder(const QString&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_scale CASE DIR [...]\n");
        return 2;
    }
    const QString what = args[1];
    const QString dir = args[2];
    QuietUi quiet;
    ui::SetUiServices(&quiet);
    data::SetDataDir(dir);
    if (what == "fill") {
        if (!data::ProvisionDataDir(dir).ok()) return 1;
        data::CloseConnections();
        benchref::Fill(dir, args.value(3).toInt(), args.value(4).toInt(), args.value(5).toInt(),
                       1000);
        return 0;
    }
    if (what == "picker")
        benchcases::Picker(dir);
    else if (what == "store")
        benchcases::Store(dir);
    else if (what == "addnote")
        benchcases::AddNote(dir);
    else if (what == "notelist")
        benchcases::NoteList(dir);
    else if (what == "notelist-once" || what == "notelist-first")
        benchcases::NoteListOnce(what == "notelist-first");
    else if (what == "print")
        benchcases::PrintOne(dir);
    else if (what == "batch")
        benchcases::PrintBatch(dir, args.size() > 3 ? args[3].toInt() : 1000);
    else if (what == "customer" || what == "product")
        benchcases::MasterList(dir, what);
    else
        return 2;
    std::fflush(stdout);
    data::CloseConnections();
    return 0;
}
