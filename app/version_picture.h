#pragma once
// The picture of the splash and version windows (96 x 64) inside their
// frame 266: its left edge at the frame's client width − 100, its top at 5,
// clipped to the frame.

class QWidget;

namespace hibinote {

class CPictureWidget;

CPictureWidget* AttachVersionPicture(QWidget* frame);

}  // namespace hibinote
