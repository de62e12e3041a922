// The mouse wheel over controls inside a scrolling panel: it goes to a control only while the
// control has the focus.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QSlider>

#include "kmq/pencere/pencere_hizmetleri.h"

namespace kmq::pencere {

namespace {

bool kaydirma_alaninda(const QWidget* w) {
  for (const QWidget* u = w->parentWidget(); u != nullptr; u = u->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(u) != nullptr) return true;
  return false;
}

// An ignored event that its filter has taken is offered by Qt to the parents in turn (the way
// of a spontaneous wheel event), up to the scroll area's viewport.
class TekerlekSuzgeci : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Wheel || !o->isWidgetType()) return false;
    const auto* w = static_cast<const QWidget*>(o);
    const QWidget* odak = QApplication::focusWidget();
    if (odak != nullptr && (odak == w || w->isAncestorOf(odak))) return false;
    if (!kaydirma_alaninda(w)) return false;
    e->ignore();
    return true;
  }
};

}  // namespace

void tekerlek_odakta(QWidget* w) {
  static QPointer<TekerlekSuzgeci> suzgec;
  if (suzgec.isNull()) suzgec = new TekerlekSuzgeci(QCoreApplication::instance());
  w->setFocusPolicy(Qt::StrongFocus);
  w->installEventFilter(suzgec);
}

void tekerlek_odakta_hepsi(QWidget* kok) {
  for (QComboBox* k : kok->findChildren<QComboBox*>()) tekerlek_odakta(k);
  for (QAbstractSpinBox* k : kok->findChildren<QAbstractSpinBox*>()) tekerlek_odakta(k);
  for (QSlider* k : kok->findChildren<QSlider*>()) tekerlek_odakta(k);
}

}  // namespace kmq::pencere
