#pragma once

// Ids of the undo commands that merge with the one before them (QUndoCommand::id).
namespace report::designer {

enum CommandId {
    kMoveStepCommand = 1,
    kResizeStepCommand,
    kObjectPropertyCommand,
    kBandPropertyCommand,
    kPagePropertyCommand,
};

}  // namespace report::designer
