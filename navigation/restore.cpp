// The table of restore entries, keyed by place code letter.
#include "navigation/restore.h"

#include <array>

#include "common/globals.h"

namespace {
// One slot for each letter A to Z; a slot whose create is null counts as empty.
std::array<RestoreEntry, 26> g_restoreEntries;

RestoreEntry* Slot(char code) {
  // Codes outside A to Z have no slot, so they are never registered or found; 'S', for example,
  // maps to index 18.
  if (code < 'A' || code > 'Z') return nullptr;
  return &g_restoreEntries[size_t(code - 'A')];
}

struct BrowsePlace {
  char code;
  int moreItem;
  const wchar_t* title;
};
// Each browse code's heading and More list row; codes not listed here get nullptr and -1.
const BrowsePlace kBrowsePlaces[] = {
    {'S', 0, L"Lab or Diagnostic Test (by System)"},
    {'D', 1, L"Guidelines for Age-Specific Communication"},
    {'E', 2, L"Natural Products (Effects on Tests)"},
    {'C', 3, L"Nursing Diagnoses (Assoc. w/ Tests)"},
    {'B', 4, L"Organ/Disease Panels"},
    {'A', 5, L"Patient Prep for Tests"},
    {'F', 6, L"Standard Precautions (CDC Isolation Precautions)"},
    {'G', 7, L"Bibliography"},
};

const BrowsePlace* BrowsePlaceOf(char code) {
  for (const BrowsePlace& place : kBrowsePlaces)
    if (place.code == code) return &place;
  return nullptr;
}

// Dispatch goes only to an existing browse window; a null or destroyed g_hwndContent skips the
// entry's function.
bool BrowseAlive() { return g_hwndContent && IsWindow(g_hwndContent); }
}  // namespace

void RegisterRestoreEntry(char code, const RestoreEntry& entry) {
  // An entry without create is stored as all null, so none of its other functions can be reached
  // later.
  if (RestoreEntry* slot = Slot(code)) *slot = entry.create ? entry : RestoreEntry{};
}

const RestoreEntry* FindRestoreEntry(char code) {
  const RestoreEntry* slot = Slot(code);
  return slot && slot->create ? slot : nullptr;
}

HWND CreateBrowseWindow(char code, HWND parent, int major, int minor, int testNo) {
  const RestoreEntry* entry = FindRestoreEntry(code);
  if (!entry) return nullptr;
  HWND created = entry->create(parent, major, minor, testNo);
  // g_hwndContent keeps its previous handle when create fails.
  if (created) g_hwndContent = created;
  return created;
}

void RecordBrowsePlace(char code) {
  const RestoreEntry* entry = FindRestoreEntry(code);
  if (entry && entry->recordPlace && BrowseAlive()) entry->recordPlace(g_hwndContent);
}

void FocusBrowseWindow(char code) {
  const RestoreEntry* entry = FindRestoreEntry(code);
  if (entry && entry->focus && BrowseAlive()) entry->focus(g_hwndContent);
  else SetFocus(g_hwndMain);
}

void ShowBrowseList(char code, int select) {
  const RestoreEntry* entry = FindRestoreEntry(code);
  if (entry && entry->showList && BrowseAlive()) entry->showList(g_hwndContent, select);
}

const wchar_t* PlaceTitle(char code) {
  const BrowsePlace* place = BrowsePlaceOf(code);
  return place ? place->title : nullptr;
}

int MoreItemOf(char code) {
  const BrowsePlace* place = BrowsePlaceOf(code);
  return place ? place->moreItem : -1;
}
