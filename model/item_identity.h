#pragma once
// Each item's identity (its calendar UID), which the schedule file cannot
// hold, kept in a small hidden file beside the schedule: ".NAME.uids" in
// the schedule's folder. It is written after every save and read at every
// load, so the window program and the command-line tool keep it alike.
//
// The file holds one line per item in list order: the UID and two
// fingerprints (of all the item's texts and history, and of its title).
// A schedule changed by a program that kept no identities is matched
// again by them: an unchanged item keeps its UID wherever it moved, an
// item whose title stayed keeps its UID, and at equal item counts an item
// changed all over keeps the UID of its place. Items left over, or all of
// them when the file is missing or damaged, get fresh UUIDs once; the
// load then writes the file so that they are kept from then on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "schedule_data.h"

namespace hibinote {

class CSceduleDoc;

// The longest UID kept; a longer one is given a fresh UID instead.
inline constexpr size_t kMaxUidBytes = 255;

// What matching an identity file against a document did.
struct CIdentityMatch {
  int m_nKept = 0;           // items that took a UID from the file
  int m_nMade = 0;           // items given a fresh UID
  bool m_bDamaged = false;   // the file was there but not readable as one
  bool m_bOutdated = false;  // the file was of an earlier form, to be written anew
};

// ".NAME.uids" beside the file a schedule path names (through a link, the
// file it points to).
std::string ItemIdentityPath(const std::string& schedulePath);

// A fresh random UUID (version 4), in lower-case hexadecimal.
std::string NewItemUid();

// Whether a UID can be kept: not empty, not too long, no control bytes.
bool IsUsableUid(std::string_view uid);

// Gives every item without a usable UID, or with one an earlier item
// holds, a fresh UUID. Returns the number of items given one.
int EnsureItemUids(CSceduleDoc& doc);

// The two fingerprints of an item: of everything it holds, and of its title.
// ItemFingerprint is the identity file's earlier form, kept for reading it
// (and by the sync, whose state holds it); ItemBodyDigest is what the file
// holds now: the digest of the item's body as the schedule file holds it,
// which a load takes from the bytes it reads (CSceduleDoc::ReadDigests).
uint64_t ItemFingerprint(const CSceduleData& item);
uint64_t ItemBodyDigest(const CSceduleData& item);
uint64_t TitleFingerprint(const CSceduleData& item);

// The identity file's text for the document's items (their UIDs as they are).
std::string FormatItemIdentity(const CSceduleDoc& doc);

// Gives the document's items the UIDs of the identity text, recognising
// each item as described above, then fresh ones where none matched. read,
// when given with one digest for every item, holds the items' body digests
// as the load that made them took them; otherwise they are taken anew.
CIdentityMatch ApplyItemIdentity(std::string_view text, CSceduleDoc& doc,
                                 const std::vector<uint64_t>* read = nullptr);

// Reads the identity file beside the schedule (a missing, unreadable or
// damaged one is as good as empty) and applies it.
CIdentityMatch LoadItemIdentity(const std::string& schedulePath, CSceduleDoc& doc,
                                const std::vector<uint64_t>* digests = nullptr);

// Writes the identity file beside the schedule atomically.
CFileResult SaveItemIdentity(const std::string& schedulePath, const CSceduleDoc& doc,
                             const CFileOps& ops = CFileOps::Posix());

// A schedule just loaded (loaded) without an identity file to go by,
// missing or damaged, has fresh UIDs on every item. known, a version of
// the same schedule whose items have their UIDs (what a window had
// loaded), recognises them instead, and the identity file is written with
// them. Nothing is done when the file gave any UID. True when it matched.
bool MatchLostIdentities(const CSceduleDoc& known, const std::string& schedulePath, CSceduleDoc& loaded);

}  // namespace hibinote
