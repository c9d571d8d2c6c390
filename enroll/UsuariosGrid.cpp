/*
 * Builds one Select from a list of column expressions and loads its rows into the grid's model.
 * The expressions and the headings grow side by side, and the fill callback picks its treatment by
 * column position, so both lists and columna_usuarios must keep the same order. The rows are read
 * through UsuariosDB before the model is touched.
 */
#include "UsuariosGrid.h"

#include "BaseDatos.h"
#include "terminales/CeldaBiometrica.h"
#include "terminales/widgets/Estaciones.h"
#include "UsuariosDB.h"
#include "terminales/UsuarioTerminal.h"

#include <QStandardItemModel>

namespace tornix::enroll {

Resultado<> CargaUsuariosGrid(const QSqlDatabase& db, QStandardItemModel* modelo) {
  static const char* const kDedos[] = {"PulgarDerecho",   "IndiceDerecho",   "MedioDerecho",    "AnularDerecho",
                                       "MeñiqueDerecho",  "PulgarIzquierdo", "IndiceIzquierdo", "MedioIzquierdo",
                                       "AnularIzquierdo", "MeñiqueIzquierdo"};
  QStringList columnas{QStringLiteral("U.ID"),
                       QStringLiteral("U.Nombre"),
                       QStringLiteral("U.PasswordFB"),
                       QStringLiteral("U.ClaveRol"),
                       QStringLiteral("U.ClaveDepartamento"),
                       QStringLiteral("D.DescripcionDepartamento")};
  QStringList cabeceras{QStringLiteral("ID"),
                        QStringLiteral("Nombre"),
                        QStringLiteral("Password"),
                        QStringLiteral("Rol"),
                        QStringLiteral("ClaveDepartamento"),
                        QStringLiteral("Departamento")};
  for (int algoritmo : {9, 10})
    for (int d = 0; d < usuarios::kDedos; ++d) {
      // The fingers of algorithm 9 come first, from column 6 (PrimeraHuella), then those of
      // algorithm 10 from column 16: finger 3 of algorithm 10 lands in 6 + 10 + 3 = 19.
      columnas << QStringLiteral("Substring(U.%1 From 1 For 20)").arg(celda::Columna(algoritmo, d));
      cabeceras << QString::fromUtf8(kDedos[d]) + QStringLiteral(" A%1").arg(algoritmo);
    }
  columnas << QStringLiteral("Substring(U.TemplateFace From 1 For 20)") << QStringLiteral("U.RFID");
  cabeceras << QStringLiteral("Template Rostro") << QStringLiteral("RFID");

  // The left join keeps a user whose department has no row in Departamentos.
  const auto filas = UsuariosDB(db).Filas(
      QStringLiteral("Select %1 From TSUsuarios U Left Join Departamentos D On D.ClaveDepartamento = "
                     "U.ClaveDepartamento Order By U.ID")
          .arg(columnas.join(QStringLiteral(", "))),
      int(columnas.size()));
  if (!filas) return Error{filas.error()};
  LlenaModelo(*filas, cabeceras, modelo, [](int c, const QVariant& v, QStandardItem* it) {
    if (c == columna_usuarios::Password) {
      it->setData(v.toString(), Qt::UserRole);
      it->setText(MascaraClave(v.toString()));
    } else if (c == columna_usuarios::ID || c == columna_usuarios::Rol || c == columna_usuarios::ClaveDepartamento) {
      // Stored as a number so that a sort puts 9 before 10; a null reads as 0.
      it->setData(v.toInt(), Qt::DisplayRole);
    } else {
      it->setText(v.toString());
    }
  });
  return {};
}

}  // namespace tornix::enroll
