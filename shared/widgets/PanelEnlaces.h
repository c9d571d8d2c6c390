#pragma once
// The folding panel of links beside a main window's tabs: a pin button on top
// (imgPin) and one flat link per entry, each opening a tab.

#include <functional>
#include <span>

class QWidget;

namespace tornix {

struct EnlacePanel {
  const char* caption;
  const char* nombre;  // the link's objectName
  const char* tab;     // the tab it opens
};

// Fills `panel` (which must have no layout yet). A link whose tab `disponible`
// refuses is disabled; a click calls `abre` with the entry. The pin folds the
// panel to 30 px and unfolds it to `ancho`.
void CreaPanelEnlaces(QWidget* panel, std::span<const EnlacePanel> enlaces,
                      const std::function<bool(const EnlacePanel&)>& disponible,
                      const std::function<void(const EnlacePanel&)>& abre, int ancho = 160);

// Folds or unfolds the panel as its pin does.
void PliegaPanelEnlaces(QWidget* panel, bool abierto, int ancho = 160);
bool PanelEnlacesAbierto(const QWidget* panel);

}  // namespace tornix
