#pragma once

#include <functional>

// Ending the program goes through here so that tests can observe it instead of
// quitting.
namespace ui {

// Leaves every running event loop (a modal window's included); the program then
// ends.
void EndApplication();

// Installs what EndApplication does; an empty function restores quitting.
// Returns the previous handler.
std::function<void()> SetEndApplicationHandler(std::function<void()> handler);

}  // namespace ui
