#include "sync/sync_decision.h"

#include <unordered_map>

#include "sync/collection_url.h"

namespace hibinote {

CFetchPlan PlanFetch(const CSyncState& state, const CRemoteListing& listing) {
  CFetchPlan plan;
  std::unordered_map<std::string, std::string> uidByPath;  // decoded path -> UID
  for (const auto& [uid, entry] : state.m_mapItems) uidByPath[DecodedPath(entry.m_strPath)] = uid;
  std::unordered_map<std::string, std::string> otherByPath;  // decoded -> state key
  for (const auto& [path, etag] : state.m_mapOthers) otherByPath[DecodedPath(path)] = path;

  std::set<std::string> present;
  for (const CRemoteRef& ref : listing.m_vPresent) {
    const std::string key = DecodedPath(ref.m_strPath);
    present.insert(key);
    if (const auto known = uidByPath.find(key); known != uidByPath.end()) {
      if (state.m_mapItems.at(known->second).m_strEtag == ref.m_strEtag && !ref.m_strEtag.empty()) continue;
    } else if (const auto other = otherByPath.find(key); other != otherByPath.end()) {
      if (state.m_mapOthers.at(other->second) == ref.m_strEtag && !ref.m_strEtag.empty()) continue;
    }
    plan.m_vFetch.push_back(ref.m_strPath);
  }
  const auto gone = [&](const std::string& key) {
    if (const auto known = uidByPath.find(key); known != uidByPath.end())
      plan.m_setGoneUids.insert(known->second);
    if (const auto other = otherByPath.find(key); other != otherByPath.end())
      plan.m_vGoneOthers.push_back(other->second);
  };
  if (listing.m_bComplete) {
    for (const auto& [key, uid] : uidByPath) {
      if (present.count(key) == 0) gone(key);
    }
    for (const auto& [key, stored] : otherByPath) {
      if (present.count(key) == 0 && uidByPath.count(key) == 0) gone(key);
    }
  } else {
    for (const std::string& path : listing.m_vRemoved) gone(DecodedPath(path));
  }
  return plan;
}

CRemoteSides ClassifyMembers(const CSyncState& state, const CFetchPlan& plan,
                             const std::vector<CMemberRead>& reads) {
  CRemoteSides sides;
  sides.m_setGone = plan.m_setGoneUids;
  sides.m_vGoneOthers = plan.m_vGoneOthers;
  std::unordered_map<std::string, std::string> uidByPath;
  for (const auto& [uid, entry] : state.m_mapItems) uidByPath[DecodedPath(entry.m_strPath)] = uid;
  std::unordered_map<std::string, std::string> otherByPath;
  for (const auto& [path, etag] : state.m_mapOthers) otherByPath[DecodedPath(path)] = path;

  std::set<std::string> displaced;  // known UIDs whose member now holds another
  for (size_t i = 0; i < reads.size(); ++i) {
    const CMemberRead& read = reads[i];
    const std::string key = DecodedPath(read.m_strPath);
    const auto known = uidByPath.find(key);
    if (!read.m_bFound) {  // gone between the listing and the fetch
      if (known != uidByPath.end()) sides.m_setGone.insert(known->second);
      if (const auto other = otherByPath.find(key); other != otherByPath.end())
        sides.m_vGoneOthers.push_back(other->second);
      continue;
    }
    if (!read.m_bReadable) {
      // The item stays: a member rewritten in a form the schedule cannot
      // take is no deletion.
      sides.m_vUnreadable.push_back(i);
      continue;
    }
    if (known != uidByPath.end() && known->second != read.m_strUid) displaced.insert(known->second);
    if (sides.m_mapFetched.count(read.m_strUid) != 0) {
      sides.m_vDuplicates.push_back(i);
      continue;
    }
    sides.m_mapFetched.emplace(read.m_strUid, i);
  }
  for (const std::string& uid : displaced) sides.m_setGone.insert(uid);
  // A member that moved (or an item whose member was replaced by another
  // name) holds its item still.
  for (const auto& [uid, index] : sides.m_mapFetched) sides.m_setGone.erase(uid);
  return sides;
}

const char* SyncActionName(ESyncAction action) {
  switch (action) {
    case ESyncAction::None: return "none";
    case ESyncAction::Record: return "record";
    case ESyncAction::Upload: return "upload";
    case ESyncAction::UploadNew: return "upload new";
    case ESyncAction::Download: return "download";
    case ESyncAction::DownloadNew: return "download new";
    case ESyncAction::Merge: return "merge";
    case ESyncAction::DeleteHere: return "delete here";
    case ESyncAction::DeleteThere: return "delete there";
    case ESyncAction::Forget: return "forget";
  }
  return "";
}

bool IsMassDeletion(size_t known, size_t gone) { return gone >= 2 && gone * 10 >= known * 9; }

ESyncAction DecideItem(const CItemSides& s) {
  const bool fetched = s.m_eThere == ERemote::Fetched;
  if (s.m_bHere) {
    if (fetched && s.m_bSame) return ESyncAction::Record;
    if (!s.m_bKnown) {
      if (fetched) return ESyncAction::Merge;  // on both sides without a common past
      return ESyncAction::UploadNew;
    }
    if (s.m_bChangedHere) {
      if (fetched) return s.m_bChangedThere ? ESyncAction::Merge : ESyncAction::Upload;
      // The change wins over the server's deletion.
      if (s.m_eThere == ERemote::Gone || s.m_eThere == ERemote::Absent) return ESyncAction::UploadNew;
      return ESyncAction::Upload;
    }
    // Unchanged on both sides but moved there is alike on both sides.
    if (fetched) return s.m_bChangedThere ? ESyncAction::Download : ESyncAction::Record;
    if (s.m_eThere == ERemote::Gone || s.m_eThere == ERemote::Absent) return ESyncAction::DeleteHere;
    return ESyncAction::None;
  }
  if (fetched) {
    // New there, or changed there after the schedule deleted it: the
    // change wins over the deletion. Only moved: the deletion goes on.
    if (!s.m_bKnown || s.m_bChangedThere) return ESyncAction::DownloadNew;
    return ESyncAction::DeleteThere;
  }
  if (!s.m_bKnown) return ESyncAction::None;
  if (s.m_eThere == ERemote::Gone || s.m_eThere == ERemote::Absent) return ESyncAction::Forget;
  return ESyncAction::DeleteThere;
}

}  // namespace hibinote
