#pragma once
// The progress chart "進捗管理図" (template 149): for each item handed in,
// its title and deadline in the fields at the top and its traced history
// painted below them from the chart layout's draw operations. The arrow
// buttons step through the items. Nothing is written back.
//
// At the template's own font and size the chart is painted at its fixed
// pixels; a larger font or a resized dialog scales it in proportion.

#include <cstdint>
#include <vector>

#include "dialogs/chart_layout.h"
#include "dialogs/dialog_builder.h"

class QPainter;

namespace hibinote {

class CSceduleData;

class CProgressChartDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // items: at least one, not owned. Colours are colour-table values
  // (red + 256 green + 65536 blue).
  CProgressChartDlg(std::vector<CSceduleData*> items, uint32_t planColor, uint32_t actualColor,
                    QWidget* parent = nullptr, const CTemplateOptions& options = {});

  int CurrentIndex() const { return m_nIndex; }
  double ChartScale() const;
  // What the next paint draws.
  std::vector<CChartOp> ChartOps() const;
  // The font of the chart's texts: the template's, grown with the scale.
  QFont ChartFont() const;
  // The client size at which the chart is drawn at scale 1.
  QSize ReferenceSize() const { return m_sizeReference; }

  static void PaintOps(QPainter& painter, const std::vector<CChartOp>& ops, const QFont& font);

 protected:
  void OnCommand(int id) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowItem();
  void OnPrevious();
  void OnNext();

  std::vector<CSceduleData*> m_pItemList;
  int16_t m_nIndex = 0;
  uint32_t m_crPlan;
  uint32_t m_crActual;
  QSize m_sizeReference;
  QFont m_fontReference;  // the template's font: the chart's text at scale 1
};

}  // namespace hibinote
