#pragma once
// The record counter under a grid: "[RecordIndex] de [RecordCount]".

class QLabel;
class QWidget;

namespace tornix {
class GridKit;
}

namespace tornix::enroll {

// A label that follows the grid's focused row and row count.
QLabel* NavegadorRegistros(GridKit* grid, QWidget* padre);
// Focuses the grid's first record (the model's first row), when it has one.
void EnfocaPrimeraFila(GridKit* grid);

}  // namespace tornix::enroll
