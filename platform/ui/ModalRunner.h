#pragma once
#include <QDialog>
#include <functional>

namespace murva::ui {

// Every modal form is shown through here. The real runner calls exec(); a
// test installs a handler that drives the form (sets its controls, presses its
// buttons) and returns its result, with no event loop.
using ModalHandler = std::function<int(QDialog &dialog)>;

int execModal(QDialog &dialog);
void setModalHandler(ModalHandler handler); // empty restores exec()

} // namespace murva::ui
