/*
 * Runs a Python script on a workbook and parses the JSON it prints.
 */
#include "LectorXls.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtDebug>

namespace tornix::test {

QJsonObject LeeXls(const QString& archivo) {
  QProcess p;
  p.start(QStringLiteral(TORNIX_PYTHON3), {QStringLiteral(TORNIX_LEE_XLS), archivo});
  // The wait also fails when the process could not start, so that case ends here too.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning().noquote() << "lee_xls:" << p.readAllStandardError();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace tornix::test
