// The material choosers' completer.
#include "kmq/pencere/tamamlayici.h"

#include <QStandardItemModel>

#include "kmq/cozum/malzeme.h"
#include "kmq/pencere/pencere_ic.h"

namespace kmq::pencere {

// Each row holds the name for display and its folded form under ROL for matching. Typed text
// passes through the same katla, so a case-sensitive comparison is enough.
TurkceTamamlayici::TurkceTamamlayici(const std::vector<std::string>& adlar, QObject* ust) : QCompleter(ust) {
  auto* model = new QStandardItemModel(this);
  for (const std::string& ad : adlar) {
    auto* o = new QStandardItem(Q(ad));
    o->setData(Q(malzeme::katla(ad)), ROL);
    model->appendRow(o);
  }
  setModel(model);
  setCompletionRole(ROL);
  setCaseSensitivity(Qt::CaseSensitive);
  setFilterMode(Qt::MatchContains);
  setCompletionMode(QCompleter::PopupCompletion);
}

// One element holds the whole folded input, so a name is never split into path levels.
QStringList TurkceTamamlayici::splitPath(const QString& yol) const { return {Q(malzeme::katla(yol.toStdString()))}; }

// The base class would return the ROL text, putting the folded form into the field instead of the
// name.
QString TurkceTamamlayici::pathFromIndex(const QModelIndex& i) const { return i.data(Qt::DisplayRole).toString(); }

}  // namespace kmq::pencere
