#pragma once

#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// The text editor's result: a text object's text and display format in one step.
class EditTextCommand : public QUndoCommand {
public:
    struct Text {
        QString text, formatKind, formatStr;
        bool operator==(const Text&) const = default;
    };
    EditTextCommand(TemplateDocument* doc, ItemId id, const Text& to);
    void redo() override;
    void undo() override;

    static Text textOf(const ReportObject& object);

private:
    void apply(const Text& t);

    TemplateDocument* doc_;
    ItemId id_;
    Text from_, to_;
};

}  // namespace report::designer
