// The sync as a state machine: random sequences of edits on both sides
// (the schedule's items, the collection's to-do texts), syncs, syncs
// stopped midway (the network gone, the process killed between its writes
// or its saves) and lost identity files, checked against a simple model
// of the merge rule. After a final sync both sides hold the same items, no
// edit the rule keeps is lost, and nothing is doubled. The collection is
// held in memory below the HTTP layer; a slower run replays a few
// sequences against Radicale, so that a real server stays the judge.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "caldav_server.h"
#include "interchange/ics_import.h"
#include "interchange/todo_patch.h"
#include "model/item_merge.h"
#include "model/schedule_doc.h"
#include "sync/caldav_client.h"
#include "sync/collection.h"
#include "sync/sync_engine.h"

namespace {

using namespace hibinote;
namespace fs = std::filesystem;

const CDate kToday{2027, 2, 1};

// ---- a collection in memory, with change tracking ----

class CMemoryCollection : public CCollection {
 public:
  CMemoryCollection() {
    if (!ParseCollectionUrl("http://127.0.0.1/c/", false, m_url).Ok()) ADD_FAILURE() << "the address";
  }

  const CCollectionUrl& Url() const override { return m_url; }
  CStatus Probe(CCollectionInfo& info) override {
    info.m_bSyncCollection = true;
    info.m_strSyncToken = Token();
    return {};
  }
  CStatus List(const CCollectionInfo&, const std::string& token, CRemoteListing& out) override {
    out = CRemoteListing();
    out.m_strSyncToken = Token();
    const size_t since =
        token.size() > 1 && token[0] == 'v' ? std::stoul(token.substr(1)) : m_vLog.size() + 1;
    if (since > m_vLog.size()) {
      for (const auto& [path, member] : m_mapMembers) out.m_vPresent.push_back({path, member.first});
      return {};
    }
    out.m_bComplete = false;
    std::set<std::string> changed(m_vLog.begin() + static_cast<long>(since), m_vLog.end());
    for (const std::string& path : changed) {
      const auto member = m_mapMembers.find(path);
      if (member == m_mapMembers.end()) {
        out.m_vRemoved.push_back(path);
      } else {
        out.m_vPresent.push_back({path, member->second.first});
      }
    }
    return {};
  }
  CStatus Fetch(const std::vector<std::string>& paths, std::vector<CRemoteData>& out) override {
    for (const std::string& path : paths) {
      CRemoteData data;
      data.m_strPath = path;
      if (const auto member = m_mapMembers.find(path); member != m_mapMembers.end()) {
        data.m_strEtag = member->second.first;
        data.m_strData = member->second.second;
        data.m_bFound = true;
      }
      out.push_back(std::move(data));
    }
    return {};
  }
  CWriteOutcome Put(const std::string& path, const std::string& body, const std::string& etag) override {
    CWriteOutcome outcome;
    const auto member = m_mapMembers.find(path);
    const bool exists = member != m_mapMembers.end();
    if (etag.empty() ? exists : (!exists || member->second.first != etag)) {
      outcome.m_eResult = EWriteResult::Changed;
      return outcome;
    }
    outcome.m_eResult = EWriteResult::Done;
    outcome.m_strEtag = Write(path, body);
    return outcome;
  }
  CWriteOutcome Delete(const std::string& path, const std::string& etag) override {
    CWriteOutcome outcome;
    const auto member = m_mapMembers.find(path);
    outcome.m_eResult = EWriteResult::Done;
    if (member == m_mapMembers.end()) return outcome;
    if (!etag.empty() && member->second.first != etag) {
      outcome.m_eResult = EWriteResult::Changed;
      return outcome;
    }
    m_mapMembers.erase(member);
    m_vLog.push_back(path);
    return outcome;
  }

  // Another client's writes, unconditional.
  std::string Write(const std::string& path, const std::string& text) {
    const std::string etag = "\"e" + std::to_string(++m_nEtags) + "\"";
    m_mapMembers[path] = {etag, text};
    m_vLog.push_back(path);
    return etag;
  }
  void Remove(const std::string& path) {
    if (m_mapMembers.erase(path) != 0) m_vLog.push_back(path);
  }
  std::map<std::string, std::string> Members() const {
    std::map<std::string, std::string> out;
    for (const auto& [path, member] : m_mapMembers) out[path] = member.second;
    return out;
  }

 private:
  std::string Token() const { return "v" + std::to_string(m_vLog.size()); }

  CCollectionUrl m_url;
  std::map<std::string, std::pair<std::string, std::string>> m_mapMembers;  // path -> ETag, text
  std::vector<std::string> m_vLog;  // the path each change touched, in order
  int m_nEtags = 0;
};

// A collection whose writes fail from the given one on: the network gone
// in the middle of a sync.
class CFailingCollection : public CCollection {
 public:
  CFailingCollection(CCollection& inner, int writesLeft) : m_inner(inner), m_nLeft(writesLeft) {}
  const CCollectionUrl& Url() const override { return m_inner.Url(); }
  CStatus Probe(CCollectionInfo& info) override { return m_inner.Probe(info); }
  CStatus List(const CCollectionInfo& info, const std::string& token, CRemoteListing& out) override {
    return m_inner.List(info, token, out);
  }
  CStatus Fetch(const std::vector<std::string>& paths, std::vector<CRemoteData>& out) override {
    return m_inner.Fetch(paths, out);
  }
  CWriteOutcome Put(const std::string& path, const std::string& body, const std::string& etag) override {
    if (m_nLeft-- <= 0) return Lost();
    return m_inner.Put(path, body, etag);
  }
  CWriteOutcome Delete(const std::string& path, const std::string& etag) override {
    if (m_nLeft-- <= 0) return Lost();
    return m_inner.Delete(path, etag);
  }

 protected:
  bool Spent() const { return m_nLeft < 0; }
  CCollection& Inner() { return m_inner; }

 private:
  static CWriteOutcome Lost() {
    CWriteOutcome outcome;
    outcome.m_strError = "the network went away";
    return outcome;
  }
  CCollection& m_inner;
  int m_nLeft;
};

// A kill of the sync's process: thrown where it stops, it leaves the
// files as a kill at that point would.
struct CKilled {};

// A collection whose process is killed once it has sent the given number
// of writes and one more, whose answer never comes back.
class CKillingCollection : public CFailingCollection {
 public:
  CKillingCollection(CCollection& inner, int writesLeft) : CFailingCollection(inner, writesLeft) {}
  CWriteOutcome Put(const std::string& path, const std::string& body, const std::string& etag) override {
    const CWriteOutcome outcome = CFailingCollection::Put(path, body, etag);
    if (Spent()) {
      Inner().Put(path, body, etag);
      throw CKilled{};
    }
    return outcome;
  }
  CWriteOutcome Delete(const std::string& path, const std::string& etag) override {
    const CWriteOutcome outcome = CFailingCollection::Delete(path, etag);
    if (Spent()) {
      Inner().Delete(path, etag);
      throw CKilled{};
    }
    return outcome;
  }
};

// ---- the model ----

constexpr EItemField kFields[] = {EItemField::Title, EItemField::Memo, EItemField::Progress};

using CValues = std::map<EItemField, std::string>;

struct CModelItem {
  std::optional<CValues> m_agreed;  // as the last finished sync left it on both sides
  CValues m_here;                   // the schedule's values, when it holds the item
  CValues m_there;                  // the server's values, when it holds the item
  bool m_bHere = false;
  bool m_bThere = false;
  bool m_bStopped = false;  // a stopped sync ran since the last finished one
  // Written by a stopped sync that lost the answer to its last write:
  // until the next sync tells that write by the server's copy, a change
  // there would make it unknowable.
  bool m_bUnanswered = false;
};

// As commands are made, the model cannot know what a stopped sync wrote
// (which items, in which order): it keeps to what holds whatever it wrote.
// As they run, the system's model learns it from both sides, a command
// that does not fit it does nothing, and the final check holds the merge
// rule exactly through every stop.
struct CModel {
  std::map<std::string, CModelItem> m_mapItems;  // by key (kept in the person field)
  int m_nNext = 0;
  bool m_bUnanswered = false;  // a stopped sync lost the answer to a write
};

// Whether another command may act on the item on that side: the model
// knows it is there.
bool Targetable(const CModel& model, const CModelItem& item, bool here) {
  // Deleted on one side before a stopped sync, it may be gone on the
  // other too.
  if (here) return item.m_bHere && !(item.m_bStopped && !item.m_bThere);
  if (item.m_bUnanswered || (item.m_bStopped && model.m_bUnanswered)) return false;
  return item.m_bThere && !(item.m_bStopped && !item.m_bHere);
}

bool ChangedSince(const CModelItem& item, bool here, EItemField field) {
  const CValues& values = here ? item.m_here : item.m_there;
  return !item.m_agreed || values.at(field) != item.m_agreed->at(field);
}

bool ChangedAny(const CModelItem& item, bool here) {
  for (EItemField field : kFields) {
    if (ChangedSince(item, here, field)) return true;
  }
  return false;
}

// A finished sync: a field changed on one side takes that side's value,
// the schedule's where both changed; a change wins over a deletion.
void ModelSync(CModel& model) {
  for (auto it = model.m_mapItems.begin(); it != model.m_mapItems.end();) {
    CModelItem& item = it->second;
    bool keep = false;
    CValues result;
    if (item.m_bHere && item.m_bThere) {
      keep = true;
      for (EItemField field : kFields) {
        result[field] = ChangedSince(item, true, field)    ? item.m_here.at(field)
                        : ChangedSince(item, false, field) ? item.m_there.at(field)
                                                           : item.m_agreed->at(field);
      }
    } else if (item.m_bHere) {
      keep = !item.m_agreed || ChangedAny(item, true);
      result = item.m_here;
    } else if (item.m_bThere) {
      keep = !item.m_agreed || ChangedAny(item, false);
      result = item.m_there;
    }
    if (!keep) {
      it = model.m_mapItems.erase(it);
      continue;
    }
    item.m_agreed = result;
    item.m_here = item.m_there = result;
    item.m_bHere = item.m_bThere = true;
    item.m_bStopped = item.m_bUnanswered = false;
    ++it;
  }
  model.m_bUnanswered = false;
}

// ---- the system: a schedule file and a collection ----

struct CSystem {
  explicit CSystem(CCollection& collection, CMemoryCollection* memory)
      : m_collection(collection), m_pMemory(memory) {
    std::string templ = (fs::temp_directory_path() / "hibinote-sync-model-XXXXXX").string();
    m_dir = ::mkdtemp(templ.data());
    fs::create_directories(m_dir + "/run");
    ::setenv("XDG_STATE_HOME", (m_dir + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (m_dir + "/run").c_str(), 1);
    m_file = m_dir + "/work.scd";
    if (!CSceduleDoc().Save(m_file).Ok()) m_file.clear();
  }
  ~CSystem() {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  int Sync(CCollection& collection, std::string* out = nullptr,
           std::function<void(ESyncPoint, int)> atPoint = nullptr) {
    CSyncRequest request;
    request.m_strSchedule = m_file;
    request.m_strUrl = collection.Url().Display();
    request.m_bAllowMassDelete = true;
    request.m_fnAtPoint = std::move(atPoint);
    std::ostringstream o, e;
    const int status = RunSync(request, collection, kToday, m_now += 60, o, e);
    if (out != nullptr) *out = o.str() + e.str();
    return status;
  }

  // Every member's text by path, through the collection.
  std::map<std::string, std::string> Members() {
    if (m_pMemory != nullptr) return m_pMemory->Members();
    CCollectionInfo info;
    CRemoteListing listing;
    std::vector<CRemoteData> data;
    std::vector<std::string> paths;
    RC_ASSERT(m_collection.Probe(info).Ok());
    RC_ASSERT(m_collection.List(info, "", listing).Ok());
    for (const CRemoteRef& ref : listing.m_vPresent) paths.push_back(ref.m_strPath);
    RC_ASSERT(m_collection.Fetch(paths, data).Ok());
    std::map<std::string, std::string> out;
    for (const CRemoteData& d : data) out[d.m_strPath] = d.m_strData;
    return out;
  }
  void WriteMember(const std::string& path, const std::string& text) {
    if (m_pMemory != nullptr) {
      m_pMemory->Write(path, text);
      return;
    }
    std::vector<CRemoteData> data;
    RC_ASSERT(m_collection.Fetch({path}, data).Ok());
    m_collection.Put(path, text, data.empty() || !data[0].m_bFound ? "" : data[0].m_strEtag);
  }
  void RemoveMember(const std::string& path) {
    if (m_pMemory != nullptr) {
      m_pMemory->Remove(path);
      return;
    }
    m_collection.Delete(path, "");
  }

  CCollection& m_collection;
  CMemoryCollection* m_pMemory;
  CModel m_model;  // after the last command
  std::string m_dir;
  std::string m_file;
  std::time_t m_now = 1801440000;  // 2027-02-01
};

CSceduleData ItemOf(const std::string& key, const CValues& values) {
  CSceduleData item("D", "27", " 3", "20", "", "", "", values.at(EItemField::Title),
                    values.at(EItemField::Progress), values.at(EItemField::Memo), key, "", "", "", "", "", "",
                    0);
  item.RestartTrace(kToday);
  return item;
}

void SetValue(CSceduleData& item, EItemField field, const std::string& value) {
  if (field == EItemField::Title) item.m_strTitle = value;
  if (field == EItemField::Memo) item.m_strMemo = value;
  if (field == EItemField::Progress) item.m_strProgress = value;
}

std::string ValueOf(const CSceduleData& item, EItemField field) {
  if (field == EItemField::Title) return item.m_strTitle;
  if (field == EItemField::Memo) return item.m_strMemo;
  return item.m_strProgress;
}

// The item a member holds, or none.
std::optional<CSceduleData> Read(const std::string& text) {
  CSceduleDoc doc;
  if (!ImportIcs(text, kToday, doc).Ok() || doc.ItemCount() != 1) return std::nullopt;
  return doc.Item(0);
}

std::string PathOfKey(CSystem& sut, const std::string& key) {
  for (const auto& [path, text] : sut.Members()) {
    const std::optional<CSceduleData> item = Read(text);
    if (item && item->m_strPerson == key) return path;
  }
  return "";
}

// Values as the generator makes them: a title of its item's own (titles
// stay unique, as a lost identity file needs), a memo and a progress from
// short lists, so that both sides often set the same value.
rc::Gen<std::string> GenValue(EItemField field, const std::string& key) {
  if (field == EItemField::Title) {
    return rc::gen::map(rc::gen::inRange(0, 4), [key](int n) { return key + " title " + std::to_string(n); });
  }
  if (field == EItemField::Memo) return rc::gen::element<std::string>("", "memo a", "memo b\r\nline");
  return rc::gen::element<std::string>(" 0", "20", "55", kProgressDone);
}

// A command that leaves the model it led to with the system, for the
// checks after the last one.
// The system's model goes with it, taking in what it learns as it runs.
struct CCommand : rc::state::Command<CModel, CSystem> {
  void run(const CModel&, CSystem& sut) const final {
    if (!Fits(sut.m_model)) return;
    Do(sut);
    Follow(sut);
  }
  virtual bool Fits(const CModel&) const { return true; }
  virtual void Do(CSystem& sut) const = 0;
  virtual void Follow(CSystem& sut) const { apply(sut.m_model); }
};

struct CCreate : CCommand {
  bool m_bHere;
  std::string m_strKey;
  CValues m_values;
  explicit CCreate(const CModel& model) : m_bHere(*rc::gen::arbitrary<bool>()) {
    m_strKey = "k" + std::to_string(model.m_nNext);
    for (EItemField field : kFields) m_values[field] = *GenValue(field, m_strKey);
  }
  void apply(CModel& model) const override {
    CModelItem& item = model.m_mapItems[m_strKey];
    (m_bHere ? item.m_here : item.m_there) = m_values;
    (m_bHere ? item.m_bHere : item.m_bThere) = true;
    ++model.m_nNext;
  }
  void Do(CSystem& sut) const override {
    if (m_bHere) {
      CSceduleDoc doc;
      RC_ASSERT(doc.Load(sut.m_file).Ok());
      doc.AddItem(std::make_unique<CSceduleData>(ItemOf(m_strKey, m_values)));
      RC_ASSERT(doc.Save(sut.m_file).Ok());
      return;
    }
    // As another organiser writes it: no history of this program.
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:" + m_strKey +
        "@there\r\nDTSTAMP:20270101T000000Z\r\nCONTACT:" + m_strKey +
        "\r\nDUE;VALUE=DATE:20270320\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n";
    const std::string patched =
        PatchTodo(text, ItemOf(m_strKey, m_values),
                  {EItemField::Title, EItemField::Memo, EItemField::Progress}, sut.m_now);
    sut.WriteMember(sut.m_collection.Url().m_strPath + m_strKey + "-there.ics", patched);
  }
  void show(std::ostream& os) const override {
    os << "create " << m_strKey << (m_bHere ? " here" : " there");
  }
};

struct CEdit : CCommand {
  bool m_bHere;
  std::string m_strKey;
  EItemField m_eField;
  std::string m_strValue;
  explicit CEdit(const CModel& model) : m_bHere(*rc::gen::arbitrary<bool>()) {
    std::vector<std::string> keys;
    for (const auto& [key, item] : model.m_mapItems) {
      if (Targetable(model, item, m_bHere)) keys.push_back(key);
    }
    RC_PRE(!keys.empty());
    m_strKey = *rc::gen::elementOf(keys);
    m_eField = *rc::gen::elementOf(std::vector<EItemField>(std::begin(kFields), std::end(kFields)));
    m_strValue = *GenValue(m_eField, m_strKey);
  }
  void checkPreconditions(const CModel& model) const override { RC_PRE(Fits(model)); }
  bool Fits(const CModel& model) const override {
    const auto it = model.m_mapItems.find(m_strKey);
    return it != model.m_mapItems.end() && Targetable(model, it->second, m_bHere);
  }
  void apply(CModel& model) const override {
    const auto it = model.m_mapItems.find(m_strKey);
    RC_ASSERT(it != model.m_mapItems.end());
    (m_bHere ? it->second.m_here : it->second.m_there)[m_eField] = m_strValue;
  }
  void Do(CSystem& sut) const override {
    if (m_bHere) {
      CSceduleDoc doc;
      RC_ASSERT(doc.Load(sut.m_file).Ok());
      for (int i = 0; i < doc.ItemCount(); ++i) {
        if (doc.Item(i).m_strPerson == m_strKey) SetValue(doc.Item(i), m_eField, m_strValue);
      }
      RC_ASSERT(doc.Save(sut.m_file).Ok());
      return;
    }
    const std::string path = PathOfKey(sut, m_strKey);
    RC_ASSERT(!path.empty());
    const std::string text = sut.Members().at(path);
    CSceduleData item = *Read(text);
    SetValue(item, m_eField, m_strValue);
    sut.WriteMember(path, PatchTodo(text, item, {m_eField}, sut.m_now));
  }
  void show(std::ostream& os) const override {
    os << "edit " << m_strKey << (m_bHere ? " here: " : " there: ") << ItemFieldName(m_eField) << " = '"
       << m_strValue << "'";
  }
};

struct CDelete : CCommand {
  bool m_bHere;
  std::string m_strKey;
  explicit CDelete(const CModel& model) : m_bHere(*rc::gen::arbitrary<bool>()) {
    std::vector<std::string> keys;
    for (const auto& [key, item] : model.m_mapItems) {
      if (Targetable(model, item, m_bHere)) keys.push_back(key);
    }
    RC_PRE(!keys.empty());
    m_strKey = *rc::gen::elementOf(keys);
  }
  void checkPreconditions(const CModel& model) const override { RC_PRE(Fits(model)); }
  bool Fits(const CModel& model) const override {
    const auto it = model.m_mapItems.find(m_strKey);
    return it != model.m_mapItems.end() && Targetable(model, it->second, m_bHere);
  }
  void apply(CModel& model) const override {
    const auto it = model.m_mapItems.find(m_strKey);
    RC_ASSERT(it != model.m_mapItems.end());
    CModelItem& item = it->second;
    (m_bHere ? item.m_bHere : item.m_bThere) = false;
    if (!item.m_bHere && !item.m_bThere && !item.m_agreed) model.m_mapItems.erase(it);
  }
  void Do(CSystem& sut) const override {
    if (m_bHere) {
      CSceduleDoc doc;
      RC_ASSERT(doc.Load(sut.m_file).Ok());
      for (int i = doc.ItemCount() - 1; i >= 0; --i) {
        if (doc.Item(i).m_strPerson == m_strKey) doc.RemoveItem(i);
      }
      RC_ASSERT(doc.Save(sut.m_file).Ok());
      return;
    }
    const std::string path = PathOfKey(sut, m_strKey);
    RC_ASSERT(!path.empty());
    sut.RemoveMember(path);
  }
  void show(std::ostream& os) const override {
    os << "delete " << m_strKey << (m_bHere ? " here" : " there");
  }
};

struct CSync : CCommand {
  void apply(CModel& model) const override { ModelSync(model); }
  void Do(CSystem& sut) const override {
    std::string out;
    RC_ASSERT(sut.Sync(sut.m_collection, &out) == 0);
  }
  void show(std::ostream& os) const override { os << "sync"; }
};

std::map<std::string, CValues> Side(CSystem& sut, bool here);

// Each member's text by the key of the item it holds.
std::map<std::string, std::string> TextsByKey(CSystem& sut) {
  std::map<std::string, std::string> texts;
  for (const auto& [path, text] : sut.Members()) {
    const std::optional<CSceduleData> item = Read(text);
    RC_ASSERT(item.has_value());
    texts[item->m_strPerson] = text;
  }
  return texts;
}

enum class EStop {
  NetworkGone,     // a write fails; the sync ends with an error
  Killed,          // the process goes after a write was answered
  AnswerLost,      // ... after a write was sent, before its answer came
  BeforeSchedule,  // ... with every write sent, before the schedule is saved
  BeforeState,     // ... with the schedule saved, before the state is
};

// A sync stopped midway, leaving the files as the stop did: after some
// of its writes the network goes or the process is killed (if it gets
// that far: else it is killed before it saves), or it is killed between
// its saves.
struct CStoppedSync : CCommand {
  EStop m_eStop;
  int m_nWrites;
  CStoppedSync()
      : m_eStop(*rc::gen::element(EStop::NetworkGone, EStop::Killed, EStop::AnswerLost, EStop::BeforeSchedule,
                                  EStop::BeforeState)),
        m_nWrites(*rc::gen::inRange(0, 6)) {}
  void apply(CModel& model) const override {
    for (auto& [key, item] : model.m_mapItems) item.m_bStopped = true;
    if (m_eStop == EStop::AnswerLost) model.m_bUnanswered = true;
  }
  void Do(CSystem& sut) const override {
    const std::map<std::string, std::string> before = TextsByKey(sut);
    const int writes = m_nWrites;
    const EStop stop = m_eStop;
    const auto atPoint = [writes, stop](ESyncPoint point, int written) {
      const bool at = stop == EStop::Killed        ? point == ESyncPoint::Written && written == writes
                      : stop == EStop::BeforeState ? point == ESyncPoint::BeforeState
                                                   : false;
      if (at ||
          (stop != EStop::NetworkGone && point == ESyncPoint::BeforeSchedule && stop != EStop::BeforeState))
        throw CKilled{};
    };
    CFailingCollection failing(sut.m_collection, stop == EStop::NetworkGone ? writes : 1 << 20);
    CKillingCollection killing(sut.m_collection, writes);
    bool finished = false;
    try {
      finished = sut.Sync(stop == EStop::AnswerLost ? static_cast<CCollection&>(killing) : failing, nullptr,
                          atPoint) == 0;
    } catch (const CKilled&) {
    }
    if (finished) {
      ModelSync(sut.m_model);
      return;
    }
    // What the stop left on either side. An item the sync wrote to the
    // server has the schedule's version it loaded as its agreed one; the
    // server's copy holds what the sync merged in from there. Once the
    // schedule is saved, it holds that merge, which is the agreed one, as
    // is what it took from the server.
    const std::map<std::string, std::string> after = TextsByKey(sut);
    const std::map<std::string, CValues> here = Side(sut, true);
    const std::map<std::string, CValues> there = Side(sut, false);
    CModel& model = sut.m_model;
    for (auto it = model.m_mapItems.begin(); it != model.m_mapItems.end();) {
      const std::string& key = it->first;
      CModelItem& item = it->second;
      const auto was = before.find(key);
      const auto is = after.find(key);
      const bool written =
          (was == before.end()) != (is == after.end()) || (is != after.end() && was->second != is->second);
      const bool saved = stop == EStop::BeforeState && here.count(key) != 0;
      if (written && is != after.end()) {
        RC_ASSERT(item.m_bHere);
        item.m_agreed = saved ? here.at(key) : item.m_here;
      } else if (written) {
        item.m_agreed.reset();
      } else if (saved && (!item.m_bHere || item.m_here != here.at(key))) {
        item.m_agreed = here.at(key);
      }
      if (written && stop == EStop::AnswerLost) item.m_bUnanswered = true;
      item.m_bHere = here.count(key) != 0;
      if (item.m_bHere) item.m_here = here.at(key);
      item.m_bThere = there.count(key) != 0;
      if (item.m_bThere) item.m_there = there.at(key);
      it = item.m_bHere || item.m_bThere ? std::next(it) : model.m_mapItems.erase(it);
    }
    for (const auto& [key, values] : here) RC_ASSERT(model.m_mapItems.count(key) != 0u);
    for (const auto& [key, values] : there) RC_ASSERT(model.m_mapItems.count(key) != 0u);
  }
  void Follow(CSystem&) const override {}
  void show(std::ostream& os) const override {
    static constexpr const char* kStops[] = {"the network goes", "killed", "killed before an answer",
                                             "killed before the schedule is saved",
                                             "killed before the state is saved"};
    os << "sync stopped (" << kStops[static_cast<int>(m_eStop)] << ") after " << m_nWrites << " writes";
  }
};

// The identity file goes, and the next sync runs. The items must be
// recognisable by what the last sync saw: none new or renamed here since,
// and no sync stopped since (one stopped between its saves leaves the
// schedule with items the state does not know yet).
struct CLoseIdentities : CCommand {
  void checkPreconditions(const CModel& model) const override { RC_PRE(Fits(model)); }
  bool Fits(const CModel& model) const override {
    for (const auto& [key, item] : model.m_mapItems) {
      if (item.m_bStopped) return false;
      if (item.m_bHere && !(item.m_agreed && !ChangedSince(item, true, EItemField::Title))) return false;
    }
    return true;
  }
  void apply(CModel& model) const override { ModelSync(model); }
  void Do(CSystem& sut) const override {
    fs::remove(sut.m_dir + "/.work.scd.uids");
    RC_ASSERT(sut.Sync(sut.m_collection) == 0);
  }
  void show(std::ostream& os) const override { os << "lose the identity file, then sync"; }
};

// Both sides as key -> values, every key once.
std::map<std::string, CValues> Side(CSystem& sut, bool here) {
  std::map<std::string, CValues> side;
  const auto take = [&](const CSceduleData& item) {
    RC_ASSERT(side.count(item.m_strPerson) == 0u);  // nothing doubled
    CValues& values = side[item.m_strPerson];
    for (EItemField field : kFields) values[field] = ValueOf(item, field);
  };
  if (here) {
    CSceduleDoc doc;
    RC_ASSERT(doc.Load(sut.m_file).Ok());
    for (int i = 0; i < doc.ItemCount(); ++i) take(doc.Item(i));
  } else {
    for (const auto& [path, text] : sut.Members()) {
      const std::optional<CSceduleData> item = Read(text);
      RC_ASSERT(item.has_value());
      take(*item);
    }
  }
  return side;
}

void CheckSequences(CCollection& collection, CMemoryCollection* memory) {
  CSystem sut(collection, memory);
  rc::state::check(CModel(), sut,
                   rc::state::gen::execOneOfWithArgs<CCreate, CCreate, CEdit, CEdit, CEdit, CDelete, CSync,
                                                     CStoppedSync, CLoseIdentities>());
  // The final sync, then one more that finds both sides in step.
  RC_ASSERT(sut.Sync(sut.m_collection) == 0);
  std::string idle;
  RC_ASSERT(sut.Sync(sut.m_collection, &idle) == 0);
  RC_ASSERT(idle.find("in step") != std::string::npos);
  CModel model = sut.m_model;
  ModelSync(model);
  const std::map<std::string, CValues> here = Side(sut, true);
  const std::map<std::string, CValues> there = Side(sut, false);
  RC_ASSERT(here == there);
  for (const auto& [key, item] : model.m_mapItems) {
    const auto found = here.find(key);
    RC_ASSERT(found != here.end());
    RC_ASSERT(found->second == *item.m_agreed);
  }
  for (const auto& [key, values] : here) RC_ASSERT(model.m_mapItems.count(key) != 0u);
}

RC_GTEST_PROP(SyncModel, BothSidesEndEqualWithNoEditLostAndNothingDoubled, ()) {
  CMemoryCollection memory;
  CheckSequences(memory, &memory);
}

// A few shorter sequences against Radicale, each on a task list of its own.
TEST(SyncModel, AFewSequencesHoldOnRadicale) {
  std::string templ = (fs::temp_directory_path() / "hibinote-sync-replay-XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  const std::string dir = templ;
  test::CCalDavServer server(test::EServerKind::Radicale, dir + "/server");
  ASSERT_EQ(server.Start(), "");
  ASSERT_TRUE(InitHttp());
  CHttpSettings settings;
  settings.m_login = {true, test::kUser, test::kSecret};
  CHttpClient http(settings);
  int lists = 0;
  const auto sequence = [&]() {
    const std::string path = "/anna/list" + std::to_string(++lists) + "/";
    CHttpRequest make;
    make.m_strMethod = "MKCALENDAR";
    make.m_strUrl = server.Origin() + path;
    make.m_vHeaders = {"Content-Type: application/xml"};
    make.m_strBody =
        "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:set><D:prop><C:supported-calendar-component-set><C:comp name=\"VTODO\"/>"
        "</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>";
    RC_ASSERT(http.Send(make).m_nStatus == 201L);
    CCollectionUrl url;
    RC_ASSERT(ParseCollectionUrl(server.Origin() + path, false, url).Ok());
    CCalDavClient dav(http, url);
    CheckSequences(dav, nullptr);
  };
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  params.maxSuccess = 12;
  params.maxSize = 30;
  rc::detail::TestMetadata metadata;
  metadata.id = "SyncModel/AFewSequencesHoldOnRadicale";
  const rc::detail::TestResult result = rc::detail::checkTestable(sequence, metadata, params);
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    ADD_FAILURE() << message.str();
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
