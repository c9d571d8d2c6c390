/*
 * Presents the attendance rows as a table whose column numbers are the numeric values of Col, from
 * 0 up to kColumnasAsistencia. Titles and display formats arrive through setHeaderData, are kept
 * per column, and are read back by headerData and data. Replacing the rows leaves both untouched,
 * so they can be set before or after the rows are loaded.
 */
#include "ModeloAsistencia.h"

namespace tornix::db25 {

namespace {

// Columns without a case of their own count as integers, so a new text, date or image column in
// Col needs a case here or it is announced with the wrong kind.
TipoCampo Tipo(Col c) {
  switch (c) {
    case Col::Entrada:
    case Col::RegistroEntrada:
    case Col::RegistroSalida:
    case Col::RegistroEntradaComida:
    case Col::RegistroSalidaComida:
    case Col::Salida:
    case Col::EntradaComida:
    case Col::SalidaComida:
    case Col::InicioReceso:
    case Col::FinReceso: return TipoCampo::FechaHora;
    case Col::FotoEmpleado: return TipoCampo::Bytes;
    case Col::Nombre:
    case Col::StatusAsistencia:
    case Col::HorasTrabajadas:
    case Col::HorasDeComida:
    case Col::HorasExtra:
    case Col::DescripcionTipoDia:
    case Col::DescripcionIncidencia:
    case Col::DescripcionCorta:
    case Col::HorarioAbierto:
    case Col::Referencia:
    case Col::DescripcionPuesto:
    case Col::DescripcionDepartamentoCorta:
    case Col::DescripcionDepartamento:
    case Col::DescripcionCalendario:
    case Col::DescripcionSucursal:
    case Col::DescripcionCentroDeCosto:
    case Col::StatusEntrada:
    case Col::StatusSalida:
    case Col::StatusEntradaComida:
    case Col::StatusSalidaComida:
    case Col::Status: return TipoCampo::Cadena;
    default: return TipoCampo::Entero;
  }
}

}  // namespace

// The reset makes attached views drop their old indexes and selection. Rows must be replaced in
// between, not before it.
void ModeloAsistencia::ponFilas(QVector<FilaAsistencia> filas) {
  beginResetModel();
  filas_ = std::move(filas);
  endResetModel();
}

QStringList ModeloAsistencia::Campos() const {
  QStringList r;
  for (int c = 0; c < kColumnasAsistencia; ++c) r << NombreColumna(Col(c));
  return r;
}

QVector<QVariant> ModeloAsistencia::Valores(int r) const {
  if (r < 0 || r >= filas_.size()) return {};
  const auto& v = filas_[r].v;
  return QVector<QVariant>(v.begin(), v.end());
}

namespace {
// Checks the bounds first, so a field number of -1 for an unknown name gives a null variant
// instead of reading outside the row.
QVariant valorDe(const FilaAsistencia& fila, int campo) {
  return campo >= 0 && campo < kColumnasAsistencia ? fila.v[size_t(campo)] : QVariant();
}
}  // namespace

std::unique_ptr<reportes::FuenteDatos> ModeloAsistencia::Fuente(QVector<int> orden) const {
  return std::make_unique<FuenteFilas<FilaAsistencia, valorDe>>(Campos(), filas_, std::move(orden));
}

// EditRole hands out the stored value as it is, photo bytes included. DisplayRole leaves the photo
// cell empty and formats only the columns that have a format set.
QVariant ModeloAsistencia::data(const QModelIndex& i, int role) const {
  if (!i.isValid() || i.row() >= filas_.size()) return {};
  const QVariant& v = filas_[i.row()].v[size_t(i.column())];
  if (role == Qt::EditRole) return v;
  if (role != Qt::DisplayRole) return {};
  if (Col(i.column()) == Col::FotoEmpleado) return {};
  const FormatoCampo f = formatos_.value(i.column(), FormatoCampo::Ninguno);
  return f == FormatoCampo::Ninguno ? v : QVariant(TextoConFormato(v, f));
}

QVariant ModeloAsistencia::headerData(int s, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || s < 0 || s >= kColumnasAsistencia) return QAbstractTableModel::headerData(s, o, role);
  switch (role) {
    case Qt::DisplayRole: return titulos_.value(s, NombreColumna(Col(s)));
    case RolNombreCampo: return NombreColumna(Col(s));
    case RolTipoCampo: return int(Tipo(Col(s)));
    case RolTamanoCampo: return 0;
    case RolFormatoCampo: return int(formatos_.value(s, FormatoCampo::Ninguno));
    default: return {};
  }
}

// Returns false without a signal for roles other than title and format, which are the two kinds of
// header data that can change.
bool ModeloAsistencia::setHeaderData(int s, Qt::Orientation o, const QVariant& v, int role) {
  if (o != Qt::Horizontal || s < 0 || s >= kColumnasAsistencia) return false;
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    titulos_.insert(s, v.toString());
  else if (role == RolFormatoCampo)
    formatos_.insert(s, FormatoCampo(v.toInt()));
  else
    return false;
  emit headerDataChanged(o, s, s);
  return true;
}

}  // namespace tornix::db25
