#pragma once
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QSqlQuery;

// Rows a report prints, in the order they come, with the report's variables.
namespace tornix::reportes {

class FuenteDatos {
 public:
  using Variables = std::function<QVariant(const QString& nombre)>;
  virtual ~FuenteDatos() = default;

  virtual QStringList campos() const = 0;
  virtual int filas() const = 0;
  virtual QVariant valor(int fila, int campo) const = 0;

  // Variables the caller answers by name: the names offered (listed in the
  // designer) and the callback; an unanswered name is null.
  void estableceVariables(const QStringList& nombres, Variables f) {
    variables_ = nombres;
    respuesta_ = std::move(f);
  }
  const QStringList& variables() const { return variables_; }
  QVariant variable(const QString& nombre) const { return respuesta_ ? respuesta_(nombre) : QVariant(); }
  // Answers every offered variable now and keeps the answers: the source then
  // asks its caller nothing, so a layout on another thread reads only the source.
  void fijaVariables();

 private:
  QStringList variables_;
  Variables respuesta_;
};

// Rows held in memory.
class FuenteTabla : public FuenteDatos {
 public:
  explicit FuenteTabla(QStringList campos = {}) : campos_(std::move(campos)) {}
  QStringList campos() const override { return campos_; }
  int filas() const override { return int(filas_.size()); }
  QVariant valor(int fila, int campo) const override { return filas_[fila].value(campo); }
  void agregaFila(QVector<QVariant> fila) { filas_.push_back(std::move(fila)); }
  void reserva(int n) { filas_.reserve(n); }

  // Every row of an open query, from where it stands, in its order; blobs as bytes.
  static std::unique_ptr<FuenteTabla> desdeConsulta(QSqlQuery& q);
  // The rows of a model as it shows them: display texts, header captions as field names.
  static std::unique_ptr<FuenteTabla> desdeModelo(const QAbstractItemModel& m);

 private:
  QStringList campos_;
  QVector<QVector<QVariant>> filas_;
};

}  // namespace tornix::reportes
