/*
 * Opens a template file in the designer. The file must exist, load into a new TemplateDocument and
 * contain at least one page; otherwise an error is shown, false is returned and no window opens.
 * The window is handed to the runner installed through SetDesignerRunner or, when none is
 * installed, shown maximized and run modally.
 */
#include "report/designer/DesignerLauncher.h"

#include <QFileInfo>

#include "report/ReportLayout.h"
#include "report/TemplateDocument.h"
#include "report/designer/DesignerWindow.h"
#include "ui/MessageBoxes.h"

namespace report::designer {
namespace {

// The runner is a function-local static that starts empty, so OpenDesigner uses its built-in modal
// run until a runner is installed.
DesignerRunner& runner() {
    static DesignerRunner r;
    return r;
}

}  // namespace

DesignerRunner SetDesignerRunner(DesignerRunner r) {
    // The old runner is returned so that a caller such as a test can put it back afterwards.
    DesignerRunner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

bool OpenDesigner(const QString& path, QWidget* parent, const PreviewSource& source) {
    if (!QFileInfo(path).isFile()) {
        ui::ShowError(QStringLiteral("模板文件“%1”不存在，可能已被删除或改名。请刷新模板列表。")
                          .arg(QFileInfo(path).completeBaseName()));
        return false;
    }
    // The window makes the document its child; on the failure paths below no window exists, so the
    // document is deleted here.
    auto* doc = new TemplateDocument;
    const auto loaded = doc->load(path);
    if (!loaded) {
        delete doc;
        ui::ShowError(loaded.error());
        return false;
    }
    if (doc->model().pages.isEmpty()) {
        delete doc;
        ui::ShowError(QStringLiteral("模板文件“%1”中没有报表页面，无法设计。")
                          .arg(QFileInfo(path).completeBaseName()));
        return false;
    }
    // The window lives on the stack and is destroyed when this function returns, and its child
    // document goes with it.
    DesignerWindow window(doc, source, parent);
    window.setWindowModality(Qt::ApplicationModal);
    if (runner()) {
        runner()(window);
    } else {
        window.showMaximized();
        window.exec();
    }
    return true;
}

}  // namespace report::designer
