#pragma once
// A picture from a vector image resource, drawn at a fixed size in
// device-independent pixels, so it stays sharp at any device pixel ratio.
// Parents clip it: placed inside a frame, it shows only what the frame covers.

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QSvgRenderer;

namespace hibinote {

// Registers the program's image resources once; the images live in a static
// library, so they must be asked for before the first use.
void EnsureImageResources();

class CPictureWidget : public QWidget {
  Q_OBJECT

 public:
  CPictureWidget(const QString& resourcePath, QSize size, QWidget* parent = nullptr);
  ~CPictureWidget() override;

  bool IsLoaded() const { return m_pRenderer != nullptr; }
  QString ResourcePath() const { return m_strPath; }
  // Drops the loaded image; the widget then draws nothing.
  void Release();

  QSize sizeHint() const override { return m_size; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_strPath;
  QSize m_size;
  std::unique_ptr<QSvgRenderer> m_pRenderer;
};

}  // namespace hibinote
