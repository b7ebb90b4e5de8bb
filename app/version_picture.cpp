#include "app/version_picture.h"

#include <QString>
#include <QWidget>

#include "dialogs/picture_widget.h"

namespace hibinote {

CPictureWidget* AttachVersionPicture(QWidget* frame) {
  if (frame == nullptr) return nullptr;
  // A child of the frame, so the frame clips it.
  auto* picture = new CPictureWidget(QStringLiteral(":/images/picture_172.svg"), QSize(96, 64), frame);
  picture->setObjectName(QStringLiteral("picture_172"));
  picture->move(frame->width() - 100, 5);
  return picture;
}

}  // namespace hibinote
