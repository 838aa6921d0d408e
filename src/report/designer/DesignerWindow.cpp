/*
 * The template designer dialog. It builds the scene, view, field tree and property panel around
 * one TemplateDocument and one undo stack. Toolbar actions are wired to scene edits and view zoom,
 * and the page tabs, the title and the enabled state of the actions are kept in step with the
 * document. Undo and redo go through step(): a ChangeLog records what the document signals during
 * the command, then the affected page is shown and the changed items are selected and scrolled
 * into view. Save, save-as, preview and closing first commit any value being typed in the panel,
 * and closing with unsaved changes asks whether to save.
 */
#include "report/designer/DesignerWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <tuple>

#include "data/Clock.h"
#include "report/ReportPresenter.h"
#include "report/TemplateDocument.h"
#include "report/TemplateProperties.h"
#include "report/designer/BarcodeDialog.h"
#include "report/designer/DesignScene.h"
#include "report/designer/DesignView.h"
#include "report/designer/DialogParts.h"
#include "report/designer/FieldTree.h"
#include "report/designer/PropertyPanel.h"
#include "report/designer/SampleNote.h"
#include "report/designer/TextEditorDialog.h"
#include "report/designer/commands/EditObjectCommand.h"
#include "report/designer/commands/EditTextCommand.h"
#include "report/designer/commands/SetObjectPropertyCommand.h"
#include "ui/MessageBoxes.h"

namespace report::designer {

DesignerWindow::DesignerWindow(TemplateDocument* doc, PreviewSource source, QWidget* parent)
    : QDialog(parent), doc_(doc), source_(std::move(source)) {
    setObjectName(QStringLiteral("dlgDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    // With the window as the document's parent, the document is destroyed with the window; the
    // destructor comment below depends on this ordering.
    doc_->setParent(this);
    stack_ = new QUndoStack(this);
    scene_ = new DesignScene(doc_, stack_, this);
    view_ = new DesignView(scene_, this);
    fields_ = new FieldTree(this);
    panel_ = new PropertyPanel(scene_, this);
    // A paper item exists only when the template has a page.
    if (!doc_->model().pages.isEmpty()) {
        view_->setPaperWidth(scene_->paper()->paperRect().width());
    }

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildToolBar(bar);

    // The pages of the template above the view.
    pageTabs_ = new QTabBar(this);
    pageTabs_->setObjectName(QStringLiteral("tabPages"));
    pageTabs_->setDrawBase(false);
    pageTabs_->setExpanding(false);
    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(0);
    centreLayout->addWidget(pageTabs_);
    centreLayout->addWidget(view_, 1);
    // The tabs are filled before currentChanged is connected, and updatePageTabs blocks signals
    // anyway, so filling them never calls showPage.
    updatePageTabs();
    connect(pageTabs_, &QTabBar::currentChanged, this, &DesignerWindow::showPage);
    // After a document reset the number of tabs and their names are rebuilt.
    connect(doc_, &TemplateDocument::reset, this, &DesignerWindow::updatePageTabs);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(fields_);
    splitter->addWidget(centre);
    splitter->addWidget(panel_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    // Initial widths of the field tree, centre and panel; only the centre stretches when the
    // window resizes.
    splitter->setSizes({190, 900, 340});
    fields_->setMinimumWidth(150);
    panel_->setMinimumWidth(320);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    // The clean state of the undo stack drives the modified marker in the title.
    connect(stack_, &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(scene_, &DesignScene::editRequested, this, &DesignerWindow::editObject);
    connect(fields_, &FieldTree::fieldActivated, this, &DesignerWindow::insertField);
    // The current tree item becomes the field that a newly placed barcode shows.
    connect(fields_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        scene_->setChosenField(FieldTree::expressionOf(item));
    });
    connect(scene_, &DesignScene::selectionEdited, this, &DesignerWindow::updateActions);
    connect(view_, &DesignView::zoomChanged, this,
            [this](double z) { lblZoom_->setText(QStringLiteral(" %1% ").arg(qRound(z * 100))); });
    updateTitle();
    updateActions();
    resize(1280, 800);
    // The rulers count from scene point (0, 0).
    view_->setRulerOrigin(QPointF(0, 0));
    view_->setFocus();
}

DesignerWindow::~DesignerWindow() {
    // Children go in the order they came: the document before the undo stack, which says on
    // its way out that it is no longer clean. That must not reach this window any more.
    stack_->disconnect(this);
}

QAction* DesignerWindow::addAction(QToolBar* bar, const QString& name, const QString& text,
                                   const QKeySequence& shortcut) {
    // Each action is owned by the window, added to the dialog so its shortcut works even when it
    // is on no toolbar, and stored by name for action() lookups.
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // The tooltip shows the shortcut in the platform's own notation.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, shortcut.toString(QKeySequence::NativeText)));
    }
    if (bar) bar->addAction(a);
    QDialog::addAction(a);
    actions_.insert(name, a);
    return a;
}

void DesignerWindow::buildToolBar(QToolBar* bar) {
    connect(addAction(bar, "actSave", QStringLiteral("保存"), QKeySequence::Save),
            &QAction::triggered, this, &DesignerWindow::save);
    connect(addAction(bar, "actSaveAs", QStringLiteral("另存为")), &QAction::triggered, this,
            &DesignerWindow::saveAs);
    connect(addAction(bar, "actPreview", QStringLiteral("预览"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, &DesignerWindow::preview);
    bar->addSeparator();
    QAction* undo = addAction(bar, "actUndo", QStringLiteral("撤销"), QKeySequence::Undo);
    QAction* redo = addAction(bar, "actRedo", QStringLiteral("重做"), QKeySequence::Redo);
    connect(undo, &QAction::triggered, this, &DesignerWindow::undo);
    connect(redo, &QAction::triggered, this, &DesignerWindow::redo);
    connect(stack_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // A fresh stack can neither undo nor redo, and its can-change signals fire only on a change,
    // so both actions start disabled here.
    undo->setEnabled(false);
    redo->setEnabled(false);
    bar->addSeparator();
    connect(addAction(bar, "actCut", QStringLiteral("剪切"), QKeySequence::Cut),
            &QAction::triggered, scene_, &DesignScene::cutSelection);
    connect(addAction(bar, "actCopy", QStringLiteral("复制"), QKeySequence::Copy),
            &QAction::triggered, scene_, &DesignScene::copySelection);
    connect(addAction(bar, "actPaste", QStringLiteral("粘贴"), QKeySequence::Paste),
            &QAction::triggered, scene_, &DesignScene::paste);
    // Delete removes the selected objects when there are any; otherwise it removes the selected
    // band.
    connect(addAction(bar, "actDelete", QStringLiteral("删除")), &QAction::triggered, this, [this] {
        if (!scene_->selectedObjects().isEmpty()) {
            scene_->deleteSelection();
        } else {
            scene_->deleteSelectedBand();
        }
    });
    bar->addSeparator();
    const struct {
        const char* name;
        const char* text;
        ObjectKind kind;
    } inserts[] = {{"actInsertText", "文本", ObjectKind::Memo},
                   {"actInsertLine", "线条", ObjectKind::Line},
                   {"actInsertRect", "矩形", ObjectKind::Shape},
                   {"actInsertPicture", "图片", ObjectKind::Picture},
                   {"actInsertBarcode", "条码", ObjectKind::Barcode},
                   {"actInsertQr", "二维码", ObjectKind::Barcode2D}};
    for (const auto& ins : inserts) {
        QAction* a = addAction(bar, ins.name, QString::fromUtf8(ins.text));
        a->setToolTip(
            QStringLiteral("插入%1：点击后在区中单击放置").arg(QString::fromUtf8(ins.text)));
        // Barcode actions get a longer tooltip in place of the generic one.
        if (ins.kind == ObjectKind::Barcode || ins.kind == ObjectKind::Barcode2D) {
            a->setToolTip(QStringLiteral("插入%1：点击后在区中单击放置；内容为左侧选中的字段，"
                                         "未选字段时为送货单号；双击条码可改类型和内容")
                              .arg(ins.kind == ObjectKind::Barcode
                                       ? QStringLiteral("条码（Code 128）")
                                       : QStringLiteral("二维码（QR 码）")));
        }
        const ObjectKind kind = ins.kind;
        // The kind is copied by value because the array is local to this function and gone by the
        // time the action fires.
        connect(a, &QAction::triggered, this, [this, kind] { scene_->setPendingInsert(kind); });
    }
    auto* bandMenu = new QMenu(this);
    const struct {
        const char* text;
        BandKind kind;
    } bands[] = {{"报表标题", BandKind::ReportTitle},
                 {"页眉", BandKind::PageHeader},
                 {"表头", BandKind::Header},
                 {"主数据", BandKind::MasterData},
                 {"子区", BandKind::Child},
                 {"表尾", BandKind::Footer},
                 {"页脚", BandKind::PageFooter},
                 {"报表汇总", BandKind::ReportSummary},
                 {"分组页眉", BandKind::GroupHeader},
                 {"分组页脚", BandKind::GroupFooter},
                 {"明细数据", BandKind::DetailData},
                 {"子明细数据", BandKind::SubdetailData},
                 {"分栏页眉", BandKind::ColumnHeader},
                 {"分栏页脚", BandKind::ColumnFooter}};
    for (const auto& b : bands) {
        const BandKind kind = b.kind;
        bandMenu->addAction(QString::fromUtf8(b.text), this,
                            [this, kind] { scene_->insertBand(kind); });
    }
    QAction* insertBand = addAction(bar, "actInsertBand", QStringLiteral("插入区"));
    insertBand->setMenu(bandMenu);
    // The button opens its menu on the first click instead of needing a held press or a separate
    // arrow.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(insertBand)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(addAction(bar, "actDeleteBand", QStringLiteral("删除区")), &QAction::triggered, scene_,
            &DesignScene::deleteSelectedBand);
    bar->addSeparator();
    const struct {
        const char* name;
        const char* text;
        AlignObjectsCommand::Mode mode;
    } aligns[] = {{"actAlignLeft", "左对齐", AlignObjectsCommand::AlignLeft},
                  {"actAlignRight", "右对齐", AlignObjectsCommand::AlignRight},
                  {"actAlignTop", "顶端对齐", AlignObjectsCommand::AlignTop},
                  {"actAlignBottom", "底端对齐", AlignObjectsCommand::AlignBottom},
                  {"actSameWidth", "等宽", AlignObjectsCommand::SameWidth},
                  {"actSameHeight", "等高", AlignObjectsCommand::SameHeight}};
    // One button for the six, so that the whole tool bar fits a 1366 pixel wide screen.
    auto* alignMenu = new QMenu(this);
    for (const auto& al : aligns) {
        const auto mode = al.mode;
        // The align actions sit only in the menu (no toolbar) but are still registered, so
        // updateActions can enable them by name.
        QAction* a = addAction(nullptr, al.name, QString::fromUtf8(al.text));
        a->setToolTip(QStringLiteral("%1（以最先选中的对象为准）").arg(QString::fromUtf8(al.text)));
        connect(a, &QAction::triggered, this, [this, mode] { scene_->alignSelection(mode); });
        alignMenu->addAction(a);
    }
    QAction* align = addAction(bar, "actAlign", QStringLiteral("对齐"));
    align->setToolTip(QStringLiteral("对齐选中的对象或使其等宽、等高（以最先选中的对象为准）"));
    align->setMenu(alignMenu);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(align)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    QAction* grid = addAction(bar, "actShowGrid", QStringLiteral("网格"));
    grid->setCheckable(true);
    grid->setChecked(scene_->grid().show);
    connect(grid, &QAction::toggled, this, [this](bool on) {
        scene_->grid().show = on;
        scene_->rebuild();  // the bands keep their drawing in a cache
    });
    QAction* snap = addAction(bar, "actSnap", QStringLiteral("对齐网格"));
    snap->setCheckable(true);
    snap->setChecked(scene_->grid().snap);
    // Snapping is only a flag; the scene reads it the next time it snaps.
    connect(snap, &QAction::toggled, this, [this](bool on) { scene_->grid().snap = on; });
    connect(addAction(bar, "actFitWidth", QStringLiteral("适合宽度")), &QAction::triggered, view_,
            &DesignView::fitWidth);
    connect(addAction(bar, "actZoom100", QStringLiteral("100%")), &QAction::triggered, this,
            [this] { view_->setZoom(1.0); });
    connect(addAction(bar, "actZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn),
            &QAction::triggered, view_, &DesignView::zoomIn);
    connect(addAction(bar, "actZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut),
            &QAction::triggered, view_, &DesignView::zoomOut);
    lblZoom_ = new QLabel(QStringLiteral(" 100% "), bar);
    lblZoom_->setObjectName(QStringLiteral("lblZoom"));
    bar->addWidget(lblZoom_);
}

// Extra tabs are removed from the end, existing ones renamed and missing ones appended. With 3
// tabs and 2 pages, the last tab is dropped and the first two renamed. The signal blocker keeps
// this from calling showPage.
void DesignerWindow::updatePageTabs() {
    const QSignalBlocker block(pageTabs_);
    const QList<ReportPage>& pages = doc_->model().pages;
    while (pageTabs_->count() > pages.size()) pageTabs_->removeTab(pageTabs_->count() - 1);
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = pages[i].name.isEmpty()
                                 ? QStringLiteral("第%1页").arg(i + 1)
                                 : QStringLiteral("第%1页 %2").arg(i + 1).arg(pages[i].name);
        if (i < pageTabs_->count()) {
            pageTabs_->setTabText(i, text);
        } else {
            pageTabs_->addTab(text);
        }
    }
    // The tab follows the scene's page; the tab bar is hidden when there is only one page.
    pageTabs_->setCurrentIndex(scene_->page());
    pageTabs_->setVisible(pages.size() > 1);
}

void DesignerWindow::showPage(int page) {
    scene_->setPage(page);
    // If the scene ends up on a page other than the one asked for, the tab is brought back in line
    // with it.
    if (pageTabs_->currentIndex() != scene_->page()) pageTabs_->setCurrentIndex(scene_->page());
    // The new page's paper width feeds fitWidth, and its top-left corner is scrolled into view
    // with a 20 px margin.
    view_->setPaperWidth(scene_->paper()->paperRect().width());
    view_->ensureVisible(QRectF(scene_->paper()->paperRect().topLeft(), QSizeF(1, 1)), 20, 20);
    updateActions();
}

void DesignerWindow::updateTitle() {
    setWindowTitle(
        QStringLiteral("模板设计器 - %1[*]").arg(QFileInfo(doc_->filePath()).completeBaseName()));
    // The [*] in the title is where Qt shows the modified marker.
    setWindowModified(!stack_->isClean());
}

// Cut and copy need at least one selected object, and delete also works on a selected band.
// Aligning needs two or more objects because the others follow the first selected.
void DesignerWindow::updateActions() {
    const int objects = int(scene_->selectedObjects().size());
    for (const char* name : {"actCut", "actCopy"}) action(name)->setEnabled(objects > 0);
    action("actDelete")->setEnabled(objects > 0 || scene_->selectedBand());
    action("actDeleteBand")->setEnabled(scene_->selectedBand() != 0);
    for (const char* name : {"actAlign", "actAlignLeft", "actAlignRight", "actAlignTop",
                             "actAlignBottom", "actSameWidth", "actSameHeight"}) {
        action(name)->setEnabled(objects > 1);
    }
}

void DesignerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // True scale when the paper fits, else its whole width; the page's top in view.
    if (view_->viewport()->width() < scene_->paper()->paperRect().width() + 40) view_->fitWidth();
    view_->ensureVisible(QRectF(scene_->paper()->paperRect().topLeft(), QSizeF(1, 1)), 20, 20);
}

void DesignerWindow::keyPressEvent(QKeyEvent* event) {
    // Escape cancels a pending insert and discards panel typing. Accepting the event keeps QDialog
    // from treating Escape as reject and closing.
    if (event->matches(QKeySequence::Cancel)) {
        scene_->setPendingInsert(std::nullopt);
        panel_->discardTyping();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DesignerWindow::commitTyping() {
    // A value typed into the panel counts once its box loses the focus; it gets it back.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (!focus || !panel_->isAncestorOf(focus)) return;
    focus->clearFocus();
    if (focus) focus->setFocus();
}

bool DesignerWindow::save() {
    commitTyping();
    const auto saved = doc_->save();
    if (!saved) {
        ui::ShowError(saved.error());
        return false;
    }
    // Marks the current undo position as saved; the title follows through cleanChanged.
    stack_->setClean();
    return true;
}

bool DesignerWindow::saveAs() {
    commitTyping();
    const QFileInfo current(doc_->filePath());
    const QString folder = current.absolutePath();
    // The suggested file is the current base name with a copy suffix, in the template's folder.
    const QString chosen = ui::Ui().saveFileName(
        this, QStringLiteral("另存为"), folder + "/" + current.completeBaseName() + "（副本）.fr3",
        QStringLiteral("报表模板 (*.fr3)"));
    if (chosen.isEmpty()) return false;
    // Copies stay in the template folder, where the editor and the list find them; the name
    // must end in lower-case ".fr3" to be listed.
    QString name = QFileInfo(chosen).fileName();
    if (name.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive)) name.chop(4);
    name = name.trimmed();
    // A name that is empty after trimming, or that starts with a dot, is rejected; saving the name
    // ".fr3" leaves an empty name.
    if (name.isEmpty() || name.startsWith('.')) {
        ui::ShowError(QStringLiteral("请输入模板名称。"));
        return false;
    }
    const QString target = folder + "/" + name + ".fr3";
    // Overwriting is confirmed only when the target exists and is not the file being edited.
    if (QFileInfo::exists(target) && QFileInfo(target) != current &&
        !ui::AskConfirm(QStringLiteral("模板“%1”已存在，是否覆盖？").arg(name))) {
        return false;
    }
    const auto saved = doc_->save(target);
    if (!saved) {
        ui::ShowError(saved.error());
        return false;
    }
    stack_->setClean();
    // The title is refreshed directly because the file path changed, and cleanChanged does not
    // fire when the stack was already clean.
    updateTitle();
    return true;
}

void DesignerWindow::preview() {
    commitTyping();
    // Without a source, or when it returns nothing, a built-in sample note stamped with the
    // current time is previewed.
    std::optional<PreviewData> data = source_ ? source_() : std::nullopt;
    if (!data) {
        PreviewData sample;
        sample.datasets = SampleNoteDatasets();
        sample.options.now = data::Now();
        sample.title = QStringLiteral("示例送货单");
        data = sample;
    }
    // Paper problems are reported before any report is prepared.
    if (const QString problem = PaperProblem(doc_->model()); !problem.isEmpty()) {
        ui::ShowError(QStringLiteral("模板无法预览：%1").arg(problem));
        return;
    }
    const PreparedReport prepared = PrepareReport(doc_->model(), data->datasets, data->options);
    ReportPresenter* presenter = Presenter();
    // An empty preparation and a missing presenter both end in the same message.
    if (prepared.pages.isEmpty() || !presenter) {
        ui::ShowError(QStringLiteral("模板没有可以预览的页面。"));
        return;
    }
    const auto shown = presenter->preview(prepared, data->title);
    if (!shown) ui::ShowError(shown.error());
}

void DesignerWindow::editObject(ItemId id) {
    const ReportObject* o = doc_->object(id);
    if (!o) return;
    // Double-click editing by kind; lines and shapes are edited only in the panel.
    switch (o->kind) {
        case ObjectKind::Memo:
            editText(id);
            break;
        case ObjectKind::Barcode:
        case ObjectKind::Barcode2D:
            editBarcode(id);
            break;
        case ObjectKind::Picture:
            editPicture(id);
            break;
        case ObjectKind::Line:
        case ObjectKind::Shape:
            break;  // nothing beyond what the panel holds
    }
}

void DesignerWindow::editPicture(ItemId id) {
    const ReportObject* o = doc_->object(id);
    if (!o || o->kind != ObjectKind::Picture) return;
    const std::optional<QImage> image = ChoosePicture(this);
    // Nothing is pushed when no picture comes back from the chooser.
    if (!image) return;
    stack_->push(
        new SetObjectPropertyCommand(doc_, {id}, QStringLiteral("Picture.PropData"), *image));
}

void DesignerWindow::editText(ItemId id) {
    const ReportObject* o = doc_->object(id);
    if (!o || o->kind != ObjectKind::Memo) return;
    TextEditorDialog dialog(o->text, o->formatKind, o->formatStr, this);
    if (RunTextEditor(dialog) != QDialog::Accepted) return;
    const EditTextCommand::Text to{dialog.text(), dialog.formatKind(), dialog.formatStr()};
    // The object is looked up again after the modal dialog, and no undo step is pushed when the
    // text and its format are unchanged.
    if (to == EditTextCommand::textOf(*doc_->object(id))) return;
    stack_->push(new EditTextCommand(doc_, id, to));
}

void DesignerWindow::editBarcode(ItemId id) {
    const ReportObject* o = doc_->object(id);
    if (!o || (o->kind != ObjectKind::Barcode && o->kind != ObjectKind::Barcode2D)) return;
    BarcodeDialog dialog(*o, this);
    if (RunBarcodeDialog(dialog) != QDialog::Accepted) return;
    const ReportObject to = dialog.result();
    const ReportObject* now = doc_->object(id);
    // Only these fields decide whether the barcode changed; if the dialog altered nothing among
    // them, nothing is pushed.
    const auto shown = [](const ReportObject& b) {
        return std::tuple(b.kind, b.barType, b.expression, b.text, b.showText, b.rotation);
    };
    if (!now || shown(to) == shown(*now)) return;
    stack_->push(new EditObjectCommand(doc_, id, to,
                                       to.kind == ObjectKind::Barcode2D
                                           ? QStringLiteral("编辑二维码")
                                           : QStringLiteral("编辑条码")));
}

void DesignerWindow::insertField(const QString& expression) {
    // Into the one selected text, at its end; what the one selected barcode shows; otherwise
    // as a new text in the target band.
    const QList<ItemId> selected = scene_->selectedObjects();
    const ReportObject* o = selected.size() == 1 ? doc_->object(selected.first()) : nullptr;
    if (o && (o->kind == ObjectKind::Barcode || o->kind == ObjectKind::Barcode2D)) {
        // A barcode gets the field's value expression, and only when it differs from what it shows
        // now.
        const QString value = ValueExpression(expression);
        if (o->expression != value) {
            stack_->push(
                new SetObjectPropertyCommand(doc_, {o->id}, QStringLiteral("Expression"), value));
        }
        return;
    }
    if (o && o->kind == ObjectKind::Memo) {
        EditTextCommand::Text to = EditTextCommand::textOf(*o);
        // The field is appended at the end of the memo text as one undoable edit.
        to.text += expression;
        stack_->push(new EditTextCommand(doc_, o->id, to));
        return;
    }
    // Otherwise a new field text goes at the top-left of the target band.
    scene_->insertField(expression, scene_->targetBand(), QPointF(0, 0));
}

namespace {

// What one undo or redo changed, from the document's signals while it runs.
class ChangeLog {
public:
    // The model is copied before the command runs, so changedBeyondTop can compare against it. The
    // connections collect every object, band and page the document reports while the log lives.
    explicit ChangeLog(const TemplateDocument* doc) : doc_(doc), before_(doc->model()) {
        const auto object = [this](ItemId id) {
            objects_ << id;
            // An object's page is looked up through its band at the moment of the signal.
            pages_ << doc_->pageOf(doc_->bandOf(id));
        };
        const auto band = [this](ItemId id) {
            bands_ << id;
            pages_ << doc_->pageOf(id);
        };
        connections_ = {
            QObject::connect(doc, &TemplateDocument::objectAdded, object),
            QObject::connect(doc, &TemplateDocument::objectChanged, object),
            QObject::connect(doc, &TemplateDocument::objectMoved,
                             [object](ItemId id, ItemId, ItemId) { object(id); }),
            QObject::connect(doc, &TemplateDocument::objectRemoved,
                             [this](ItemId, ItemId from) { pages_ << doc_->pageOf(from); }),
            QObject::connect(doc, &TemplateDocument::bandAdded,
                             [this, band](ItemId id) {
                                 added_ << id;
                                 band(id);
                             }),
            QObject::connect(doc, &TemplateDocument::bandChanged, band),
            QObject::connect(doc, &TemplateDocument::bandRemoved,
                             [this](ItemId, int page) { pages_ << page; }),
            QObject::connect(doc, &TemplateDocument::pageChanged,
                             [this](int page) { pages_ << page; }),
        };
    }
    ~ChangeLog() {
        // The log stops listening once it goes out of scope at the end of step().
        for (const auto& c : connections_) QObject::disconnect(c);
    }

    // The page to show: the one shown when the change touched it, else the first it touched.
    int page(int shown) const {
        // The shown page wins if the change touched it; otherwise the first recorded page that is
        // not negative. With pages {2, 0}, shown 0 stays 0 and shown 1 gives 2.
        for (int p : pages_) {
            if (p == shown) return shown;
        }
        for (int p : pages_) {
            if (p >= 0) return p;
        }
        return shown;
    }
    // The changed objects still there on the page.
    QList<ItemId> objects(int page) const {
        QList<ItemId> out;
        // Ids may be recorded more than once; objects since removed, objects on other pages and
        // duplicates are dropped.
        for (ItemId id : objects_) {
            if (doc_->object(id) && doc_->pageOf(doc_->bandOf(id)) == page && !out.contains(id))
                out << id;
        }
        return out;
    }
    // The band the change was about: one put back, else one whose own values changed (not
    // one only moved up or down to make room), else any changed one.
    ItemId band(int page) const {
        QList<ItemId> there;
        for (ItemId id : bands_) {
            if (doc_->band(id) && doc_->pageOf(id) == page) there << id;
        }
        // A band put back, for example by undoing its deletion, comes first.
        for (ItemId id : there) {
            if (added_.contains(id)) return id;
        }
        for (ItemId id : there) {
            if (changedBeyondTop(id)) return id;
        }
        // When no band changed on the page, value(0) gives 0.
        return there.value(0);
    }
    bool bandAdded() const { return !added_.isEmpty(); }

private:
    // Every band property except Top is compared with the snapshot, so bands only shifted to make
    // room do not count. A band missing from the snapshot counts as changed.
    bool changedBeyondTop(ItemId id) const {
        const Band* now = doc_->band(id);
        for (const ReportPage& page : before_.pages) {
            for (const Band& old : page.bands) {
                if (old.id != id) continue;
                for (const BandProperty& p : BandProperties()) {
                    if (p.attr != QLatin1String("Top") && p.get(old) != p.get(*now)) return true;
                }
                return false;
            }
        }
        return true;
    }

    const TemplateDocument* doc_;
    const Template before_;
    QList<ItemId> objects_, bands_, added_;
    QList<int> pages_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace

void DesignerWindow::undo() { step(true); }
void DesignerWindow::redo() { step(false); }

void DesignerWindow::step(bool back) {
    if (back ? !stack_->canUndo() : !stack_->canRedo()) return;
    // The log must exist before undo or redo runs so that it catches every signal, and it
    // disconnects when step returns.
    const ChangeLog log(doc_);
    if (back) {
        stack_->undo();
    } else {
        stack_->redo();
    }
    const int page = log.page(scene_->page());
    if (page != scene_->page()) showPage(page);
    const QList<ItemId> objects = log.objects(page);
    const ItemId band = log.band(page);
    // Undoing a band deletion selects that band and scrolls to it; a change that touched no
    // surviving object also selects its band.
    if (band && (log.bandAdded() || objects.isEmpty())) {
        scene_->selectBand(band);
    } else {
        scene_->selectObjects(objects);
    }
    if (!objects.isEmpty() && !log.bandAdded()) {
        QRectF shown;
        for (ItemId id : objects) {
            // The union of the changed objects' rectangles is scrolled into view.
            if (ObjectItem* item = scene_->objectItem(id)) shown |= item->sceneObjectRect();
        }
        view_->ensureVisible(shown, 20, 20);
    } else if (BandItem* item = scene_->bandItem(band)) {
        view_->ensureVisible(item->sceneBoundingRect(), 20, 20);
    }
}

void DesignerWindow::done(int result) {
    commitTyping();
    // Every way of closing passes through here. Cancel, or a failed save, keeps the designer open.
    if (!stack_->isClean()) {
        switch (ui::AskYesNoCancel(QStringLiteral("模板已修改，是否保存？"))) {
            case ui::Answer::Yes:
                if (!save()) return;
                break;
            case ui::Answer::No:
                break;
            case ui::Answer::Cancel:
                return;
        }
    }
    QDialog::done(result);
}

}  // namespace report::designer
