#include "ConsultarUsuarios.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "PersonaEnroll.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Consultar Usuarios");
const QString kTitulo = QStringLiteral("Tornix Server Usuarios");

const QString kSql = QStringLiteral(
    "Select U.ID, U.Nombre, U.RFID, "
    "Case U.FotoActiva When 1 Then U.Foto1 When 2 Then U.Foto2 When 3 Then U.Foto3 Else Null End, "
    "U.ClaveRol, R.DescripcionRol, U.ClaveDepartamento, D.DescripcionDepartamento, U.ClaveGrupo, "
    "G.DescripcionGrupo, U.ClaveZH1, Z1.DescripcionZH, U.ClaveZH2, Z2.DescripcionZH, U.ClaveZH3, Z3.DescripcionZH "
    "From TSUsuarios U "
    "Left Join TSRoles R On R.ClaveRol = U.ClaveRol "
    "Left Join Departamentos D On D.ClaveDepartamento = U.ClaveDepartamento "
    "Left Join TSGrupos G On G.ClaveGrupo = U.ClaveGrupo "
    "Left Join TSZonasHorarias Z1 On Z1.ClaveZH = U.ClaveZH1 "
    "Left Join TSZonasHorarias Z2 On Z2.ClaveZH = U.ClaveZH2 "
    "Left Join TSZonasHorarias Z3 On Z3.ClaveZH = U.ClaveZH3 "
    "Order By U.ID");

const char* const kColumnas[] = {"ID",
                                 "Nombre",
                                 "RFID",
                                 "Foto",
                                 "Clave Rol",
                                 "Descripción Rol",
                                 "Clave Departamento",
                                 "Descripción Departamento",
                                 "Clave Grupo",
                                 "Descripción Grupo",
                                 "Clave ZH1",
                                 "Descripción ZH1",
                                 "Clave ZH2",
                                 "Descripción ZH2",
                                 "Clave ZH3",
                                 "Descripción ZH3"};
}  // namespace

TfraConsultarUsuarios::TfraConsultarUsuarios(QWidget* parent)
    : QWidget(parent), conexion_(QStringLiteral("ConsultarUsuarios")) {
  setObjectName(QStringLiteral("fraConsultarUsuarios"));
  auto* v = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  auto boton = [this, barra](const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    barra->addWidget(b);
    return b;
  };
  btnRefresh = boton(QStringLiteral("Refrescar"), "btnRefresh");
  barra->addStretch(1);
  btnExportaExcel = boton(QStringLiteral("Exporta a Excel"), "btnExportaExcel");
  btnExportaXLM = boton(QStringLiteral("Exporta a XLM"), "btnExportaXLM");
  btnExportaTXT = boton(QStringLiteral("Exporta a TXT"), "btnExportaTXT");
  btnExportaHTML = boton(QStringLiteral("Exporta a HTML"), "btnExportaHTML");
  v->addLayout(barra);
  modelo_ = new QStandardItemModel(this);
  gcUsuarios = new GridKit(this);
  gcUsuarios->setObjectName(QStringLiteral("gcUsuarios"));
  gcUsuarios->setModel(modelo_);
  gcUsuarios->tabla()->verticalHeader()->setDefaultSectionSize(40);
  v->addWidget(gcUsuarios, 1);
  v->addWidget(NavegadorRegistros(gcUsuarios, this));

  connect(btnRefresh, &QPushButton::clicked, this, &TfraConsultarUsuarios::btnRefreshClick);
  connect(btnExportaExcel, &QPushButton::clicked, this, &TfraConsultarUsuarios::btnExportaExcelClick);
  connect(btnExportaXLM, &QPushButton::clicked, this, &TfraConsultarUsuarios::btnExportaXLMClick);
  connect(btnExportaTXT, &QPushButton::clicked, this, &TfraConsultarUsuarios::btnExportaTXTClick);
  connect(btnExportaHTML, &QPushButton::clicked, this, &TfraConsultarUsuarios::btnExportaHTMLClick);

  // Users another window wrote show without a refresh.
  connect(&AvisoUsuarios::Instancia(), &AvisoUsuarios::Cambiaron, this, [this] {
    if (conexion_.abierta()) OpenDataRegistros();
  });

  if (ConnectDB()) OpenDataRegistros();
}

TfraConsultarUsuarios::~TfraConsultarUsuarios() { conexion_.cierra(); }

bool TfraConsultarUsuarios::ConnectDB() {
  return ConectaDB(conexion_, kContexto, this, QStringLiteral("Error al conextares con la DB"));
}

bool TfraConsultarUsuarios::OpenDataRegistros() {
  QStringList cabeceras;
  for (const char* c : kColumnas) cabeceras << QString::fromUtf8(c);
  const auto r = LlenaModelo(conexion_.db(), kSql, cabeceras, modelo_, [](int c, const QVariant& v, QStandardItem* it) {
    if (c == 3) {
      QPixmap foto;
      if (!v.isNull() && foto.loadFromData(v.toByteArray(), "JPG"))
        it->setData(foto.scaledToHeight(38, Qt::SmoothTransformation), Qt::DecorationRole);
    } else if (c % 2 == 0 && c != 2) {
      it->setData(v.toInt(), Qt::DisplayRole);
    } else {
      it->setText(v.toString());
    }
  });
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), r.error());
    return false;
  }
  gcUsuarios->tabla()->resizeColumnsToContents();
  return true;
}

void TfraConsultarUsuarios::btnRefreshClick() {
  if (ConnectDB()) OpenDataRegistros();
}

void TfraConsultarUsuarios::btnExportaExcelClick() { gcUsuarios->exportaExcel(kTitulo); }
void TfraConsultarUsuarios::btnExportaXLMClick() { gcUsuarios->exportaXML(kTitulo); }
void TfraConsultarUsuarios::btnExportaTXTClick() { gcUsuarios->exportaTXT(kTitulo); }
void TfraConsultarUsuarios::btnExportaHTMLClick() { gcUsuarios->exportaHTML(kTitulo); }

}  // namespace tornix::enroll
