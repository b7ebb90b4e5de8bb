/*
 * Compares, copies and merges items field by field, where a field is a group of texts, the review
 * mode or the history. Tables of member pointers say which texts make up a field, and comparing
 * and copying both read them, so the two agree on what a field covers. MergeItem builds on both:
 * it starts from mine and brings over the fields that only theirs changed.
 */
#include "item_merge.h"

#include <span>
#include <string>

namespace hibinote {
namespace {

using CTextMember = std::string CSceduleData::*;
using D = CSceduleData;

// These tables have static storage, so the spans FieldTexts returns over them stay valid.
constexpr CTextMember kPriority[] = {&D::m_strPriority};
constexpr CTextMember kDeadline[] = {&D::m_strYear, &D::m_strMonth, &D::m_strDay,
                                     &D::m_strAmPm, &D::m_strHour,  &D::m_strMinute};
constexpr CTextMember kTitle[] = {&D::m_strTitle};
constexpr CTextMember kProgress[] = {&D::m_strProgress};
constexpr CTextMember kMemo[] = {&D::m_strMemo};
constexpr CTextMember kPerson[] = {&D::m_strPerson};
constexpr CTextMember kCheckPoint[] = {&D::m_strCheckYear, &D::m_strCheckMonth, &D::m_strCheckDay};
constexpr CTextMember kCheckPlan[] = {&D::m_strCheckPlan};
constexpr CTextMember kApplication[] = {&D::m_strAppPath, &D::m_strAppParam};

// The texts a field is made of; the review mode and the history are none.
std::span<const CTextMember> FieldTexts(EItemField field) {
  switch (field) {
    case EItemField::Priority: return kPriority;
    case EItemField::Deadline: return kDeadline;
    case EItemField::Title: return kTitle;
    case EItemField::Progress: return kProgress;
    case EItemField::Memo: return kMemo;
    case EItemField::Person: return kPerson;
    case EItemField::CheckPoint: return kCheckPoint;
    case EItemField::CheckPlan: return kCheckPlan;
    case EItemField::Application: return kApplication;
    case EItemField::ReviewMode:
    case EItemField::History: break;
  }
  // An empty span would compare as equal and copy nothing, so SameField and CopyField handle the
  // review mode and the history before asking for texts.
  return {};
}

}  // namespace

const char* ItemFieldName(EItemField field) {
  switch (field) {
    case EItemField::Priority: return "priority";
    case EItemField::Deadline: return "deadline";
    case EItemField::Title: return "title";
    case EItemField::Progress: return "progress";
    case EItemField::Memo: return "memo";
    case EItemField::Person: return "person";
    case EItemField::CheckPoint: return "checkpoint";
    case EItemField::CheckPlan: return "checkPlan";
    case EItemField::Application: return "application";
    case EItemField::ReviewMode: return "reviewMode";
    case EItemField::History: return "history";
  }
  return "";
}

bool SameField(const CSceduleData& a, const CSceduleData& b, EItemField field) {
  if (field == EItemField::ReviewMode) return a.m_nReviewMode == b.m_nReviewMode;
  if (field == EItemField::History) return a.SameTrace(b);
  // Texts are compared byte for byte, so "5" and "05" differ, and one differing text makes the
  // whole field differ.
  for (CTextMember text : FieldTexts(field)) {
    if (a.*text != b.*text) return false;
  }
  return true;
}

void CopyField(const CSceduleData& from, CSceduleData& to, EItemField field) {
  if (field == EItemField::ReviewMode) {
    to.m_nReviewMode = from.m_nReviewMode;
  } else if (field == EItemField::History) {
    to.CopyTrace(from);
  } else {
    for (CTextMember text : FieldTexts(field)) to.*text = from.*text;
  }
}

std::vector<EItemField> ChangedFields(const CSceduleData& base, const CSceduleData& other) {
  std::vector<EItemField> changed;
  for (EItemField field : kItemFields) {
    if (!SameField(base, other, field)) changed.push_back(field);
  }
  return changed;
}

CItemMerge MergeItem(const CSceduleData& base, const CSceduleData& mine, const CSceduleData& theirs) {
  // Starting from a copy of mine leaves whatever is not copied below, the UID included, as mine
  // has it.
  CItemMerge result{mine, {}, {}};
  for (EItemField field : kItemFields) {
    // The same change made on both sides is no conflict.
    if (SameField(base, theirs, field) || SameField(mine, theirs, field)) continue;
    // Theirs differs from both here. With progress "20" in base and "50" in theirs, a mine of "20"
    // takes "50", while "30" stays and is listed as a conflict.
    if (SameField(base, mine, field)) {
      CopyField(theirs, result.m_merged, field);
      result.m_fromTheirs.push_back(field);
    } else {
      result.m_conflicts.push_back(field);
    }
  }
  return result;
}

}  // namespace hibinote
