// The material choosers' completer: it matches Turkish-folded names anywhere in the name.
// GUI thread only.
#pragma once
#include <QCompleter>

#include <string>
#include <vector>

namespace kmq::pencere {

// Completer that matches Turkish-folded names anywhere in the name.
class TurkceTamamlayici : public QCompleter {
  Q_OBJECT

 public:
  static constexpr int ROL = Qt::UserRole + 1;
  explicit TurkceTamamlayici(const std::vector<std::string>& adlar, QObject* ust = nullptr);
  QStringList splitPath(const QString& yol) const override;
  QString pathFromIndex(const QModelIndex& i) const override;
};

}  // namespace kmq::pencere
