/*
 * Works out what a command did to a document by comparing a snapshot taken beforehand with the
 * document afterwards. The constructor stores every item's address beside a copy of its value;
 * Finish matches addresses to tell kept items from added and removed ones, then compares values,
 * settings and order. The recorder must therefore be built before the command runs.
 */
#include "doc_recorder.h"

#include <algorithm>
#include <unordered_map>

#include "schedule_doc.h"

namespace hibinote {

CDocRecorder::CDocRecorder(const CSceduleDoc& doc) : m_settings(SettingsOf(doc)), m_select(SelectionOf(doc)) {
  m_pItems.reserve(doc.m_pItemArray.size());
  m_items.reserve(doc.m_pItemArray.size());
  for (const auto& item : doc.m_pItemArray) {
    m_pItems.push_back(item.get());
    m_items.push_back(*item);
  }
}

CDocChange CDocRecorder::Finish(const CSceduleDoc& doc) const {
  CDocChange change;
  // Old addresses serve only as lookup keys and are not dereferenced, since the command may have
  // freed those items; old values come from m_items.
  std::unordered_map<const CSceduleData*, int> before;
  before.reserve(m_pItems.size());
  for (size_t i = 0; i < m_pItems.size(); ++i) before.emplace(m_pItems[i], static_cast<int>(i));

  // The items kept, by their index before, in their order after.
  std::vector<bool> kept(m_pItems.size(), false);
  std::vector<int> keptBefore;
  std::vector<int> keptAfter;
  for (int j = 0; j < doc.ItemCount(); ++j) {
    const auto found = before.find(doc.m_pItemArray[static_cast<size_t>(j)].get());
    if (found != before.end() && !kept[static_cast<size_t>(found->second)]) {
      kept[static_cast<size_t>(found->second)] = true;
      keptBefore.push_back(found->second);
      keptAfter.push_back(j);
    } else {
      change.m_added.emplace_back(j, doc.Item(j));
    }
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    // Removed items carry their index before the command, while added and edited ones carry their
    // index after it.
    if (!kept[i]) change.m_removed.emplace_back(static_cast<int>(i), m_items[i]);
  }
  // m_order stays empty when the kept items did not change their relative order.
  if (!std::is_sorted(keptBefore.begin(), keptBefore.end())) {
    // Places among the kept items, before the command.
    std::vector<int> sorted = keptBefore;
    std::sort(sorted.begin(), sorted.end());
    // With keptBefore {2, 0, 3}, sorted is {0, 2, 3} and m_order becomes {1, 0, 2}, so gaps left
    // by removed items disappear.
    std::unordered_map<int, int> place;
    place.reserve(sorted.size());
    for (size_t k = 0; k < sorted.size(); ++k) place.emplace(sorted[k], static_cast<int>(k));
    change.m_order.reserve(keptBefore.size());
    for (int index : keptBefore) change.m_order.push_back(place[index]);
  }
  for (size_t k = 0; k < keptBefore.size(); ++k) {
    const CSceduleData& was = m_items[static_cast<size_t>(keptBefore[k])];
    const CSceduleData& now = doc.Item(keptAfter[k]);
    if (!(was == now)) change.m_edited.push_back({keptAfter[k], was, now});
  }
  const CDocSettings settings = SettingsOf(doc);
  if (!settings.Same(m_settings)) {
    change.m_settingsBefore = m_settings;
    change.m_settingsAfter = settings;
  }
  change.m_selectBefore = m_select;
  change.m_selectAfter = SelectionOf(doc);
  return change;
}

}  // namespace hibinote
