// The application's costs as a user meets them, headless, each beside a floor measured in the
// same run and reported as the counter "ratio" (ours / floor); "ours_us" and "floor_us" are the
// means per iteration, in processor time of the benchmark's thread (the machine may be shared);
// "wall_ours_us" and "wall_ratio" are the same in wall time. The benchmark's own time column is
// ours alone (manual time, thread processor time).
//
// - Start-up: a fresh platform, StartInstance, the start-up dialog ended by a tap on "Enter
//   Product" ("Dispref.001" holds "2", so no disclaimer), every message handled and the screen
//   composed. Floor: a fresh platform and one composed empty screen.
// - One typed character in the Lookup box to the composed screen (the search, the page filled,
//   painted). Floor: the records that search and page fill read (found by running the same search
//   over the same database), each copied out of the Main Index's kept bytes and decoded, after the
//   file is opened, its status tells the kept bytes are still the file's, and it is closed: the
//   program keeps the index's bytes between characters, so reading the file is no longer part of
//   the work.
// - A page-down of the lookup list (WM_VSCROLL SB_PAGEDOWN) to the composed screen. Floor: the
//   eleven records of the new page, read from the kept bytes in the same way.
// - A tap on a test row to the composed screen showing its monograph, whose Description is about
//   20 KB. Floor: the records that tap reads (the Main Index entry, from the kept bytes, and the
//   test record three times: for the test list, the history's name and the monograph). A second floor, the HTML
//   view's page alone parsing, laying out and painting the same markup at the view's size, is
//   reported as "page_floor_us" and "page_ratio"; a third, the layout engine alone on the same
//   markup (its own elements and the whole user-agent style sheet, one layout at the view's size,
//   the paint, the document let go), as "engine_floor_us" and "engine_ratio". Home from that
//   monograph to the composed lookup is timed too ("home_us"), and "open_home_us" is the tap and
//   Home together.
// - The body-system window opened by a tap on the More list's first row, to the composed screen.
//   Floor: every system record (the drop-down list), the first system's record and its test rows.
// - Another body system chosen by a tap on its row of the drop-down list. Floor: that system's
//   record and its test rows.
// - One typed character in the body-system window's Lookup box, to the list repainted and the
//   screen composed. It reads no record (the rows are in the list), so its floor is the list's
//   own repaint of the same rows and the composed screen.
//
// All on synthetic content of full size (4711 Main Index entries, 1355 tests, 12 body systems of
// about 145 tests each), made in process once per run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app_session.h"
#include "browse/index_records.h"
#include "browse/lookup.h"
#include "browse/system_browser.h"
#include "base/text.h"
#include "content/content_path.h"
#include "content/kept_database.h"
#include "content/pdb.h"
#include "monograph/monograph.h"
#include "shell/history_window.h"
#include "navigation/sections.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/htmlview/html_page.h"
#include "platform/gdi/surface.h"
#include "platform/testing.h"
#include "common/globals.h"

namespace {

// Both clocks at once: the processor time of this thread (what is compared: the machine is
// shared, and wall time would count the other processes) and wall time (reported beside it).
struct Stamp {
  double cpu, wall;
  static Stamp Now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return {double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9, wall};
  }
};
struct Span {
  double cpu, wall;
};
Span Since(const Stamp& start) {
  Stamp now = Stamp::Now();
  return {now.cpu - start.cpu, now.wall - start.wall};
}

// Sums ours and the floor over the run and reports them; the iteration time is ours in thread
// processor time.
struct Tally {
  Span ours = {0, 0}, floor = {0, 0};
  void Add(benchmark::State& state, Span o, Span f) {
    ours.cpu += o.cpu;
    ours.wall += o.wall;
    floor.cpu += f.cpu;
    floor.wall += f.wall;
    state.SetIterationTime(o.cpu);
  }
  void Report(benchmark::State& state) const {
    double n = double(state.iterations());
    if (n == 0) return;
    state.counters["ours_us"] = ours.cpu / n * 1e6;
    state.counters["floor_us"] = floor.cpu / n * 1e6;
    state.counters["ratio"] = floor.cpu > 0 ? ours.cpu / floor.cpu : 0;
    state.counters["wall_ours_us"] = ours.wall / n * 1e6;
    state.counters["wall_ratio"] = floor.wall > 0 ? ours.wall / floor.wall : 0;
  }
};

// The floor of an operation that reads records: the database opened, each record read and
// decoded, the database closed, as the program's readers do.
size_t ReadRecords(const wchar_t* database, const std::vector<unsigned>& records) {
  char path[kContentPathBuffer];
  BuildContentPath(database, path);
  FILE* db = PdbOpen(path);
  size_t bytes = 0;
  for (unsigned r : records) {
    unsigned length = 0;
    unsigned char* record = PdbReadRecord(db, r, &length);
    if (record) PdbDecodeRecord(record, length);
    bytes += length;
    PdbFreeRecord(record);
  }
  PdbClose(db);
  return bytes;
}

// The floor of an operation on a database the program keeps in memory: the kept bytes told still
// current (the file opened, its status asked, closed), each record copied out and decoded.
size_t ReadKeptRecords(KeptDatabase& kept, const wchar_t* database, const std::vector<unsigned>& records) {
  char path[kContentPathBuffer];
  BuildContentPath(database, path);
  KeptDatabase::View db = kept.Open(path);
  size_t bytes = 0;
  for (unsigned r : records) {
    unsigned length = 0;
    unsigned char* record = db.ReadRecord(r, &length);
    if (record) PdbDecodeRecord(record, length);
    bytes += length;
    PdbFreeRecord(record);
  }
  return bytes;
}

std::vector<unsigned> PageFrom(unsigned first, unsigned count) {
  std::vector<unsigned> page;
  for (unsigned n = first; n < first + kLookupPage && n <= count; n++) page.push_back(n);
  return page;
}

// ---- Start-up ----

void BM_StartupToFirstFrame(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  Tally tally;
  for (auto _ : state) {
    qx::ResetPlatform();  // the previous session's windows go outside the timed part
    IdleAfterFrame();  // what the setup left to the idle time
    auto t0 = Stamp::Now();
    StartSession(content.dir);
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();

    qx::ResetPlatform();
    auto t1 = Stamp::Now();
    QxTestReset();
    ComposeFrame();
    tally.Add(state, ours, Since(t1));
  }
  tally.Report(state);
  QxTestReset();
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Lookup ----

struct Recorder {
  FILE* db;
  std::vector<unsigned>* visited;
};

bool RecordedName(int record, void* ctx, std::wstring* name) {
  Recorder* r = static_cast<Recorder*>(ctx);
  r->visited->push_back(unsigned(record));
  unsigned char* bytes = PdbReadRecord(r->db, unsigned(record));
  unsigned length = PdbRecordSize(r->db, unsigned(record));
  bool ok = false;
  if (bytes) {
    PdbDecodeRecord(bytes, length);
    IndexRecord entry;
    ok = SplitIndexRecord(bytes, length, &entry);
    if (ok) *name = CodePageToWideString(std::string_view(entry.name));
  }
  PdbFreeRecord(bytes);
  return ok;
}

// What a search for `text` reads: the records the binary search visits, and where the page
// starts (0-based).
struct SearchReads {
  std::vector<unsigned> visited, page;
  int first = 0;
};

SearchReads ReadsOfSearch(const std::wstring& text) {
  SearchReads reads;
  char path[kContentPathBuffer];
  BuildContentPath(L"QLXIdxMst.pdb", path);
  FILE* db = PdbOpen(path);
  unsigned count = PdbRecordCount(db);
  Recorder recorder = {db, &reads.visited};
  reads.first = SearchNames(int(count), text.c_str(), RecordedName, &recorder);
  PdbClose(db);
  reads.page = PageFrom(unsigned(reads.first) + 1, count);
  return reads;
}

void BM_TypedCharacterToPage(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  StartSession(content.dir);
  SetFocus(LookupBox());  // the input panel comes up, as when the user taps the box
  QxPump();
  struct Typing {
    const wchar_t* before;
    wchar_t typed;
    SearchReads reads;
  };
  const std::pair<const wchar_t*, wchar_t> texts[] = {{L"A", L'l'},  {L"Br", L'o'}, {L"Ca", L'r'}, {L"De", L'x'},
                                                      {L"Gl", L'u'}, {L"He", L'm'}, {L"Ka", L'l'}, {L"Mo", L'n'},
                                                      {L"Pr", L'o'}, {L"Su", L'l'}, {L"Th", L'e'}, {L"Zi", L'n'}};
  std::vector<Typing> typings;
  for (const auto& [before, typed] : texts) typings.push_back({before, typed, ReadsOfSearch(std::wstring(before) + typed)});
  KeptDatabase kept;
  Tally tally;
  size_t i = 0, visited = 0, bytes = 0;
  for (auto _ : state) {
    const Typing& t = typings[i++ % typings.size()];
    HWND box = LookupBox();
    SetWindowTextW(box, t.before);
    int end = int(wcslen(t.before));
    SendMessageW(box, EM_SETSEL, WPARAM(end), LPARAM(end));
    QxPump();

    IdleAfterFrame();  // what the setup left to the idle time

    auto t0 = Stamp::Now();
    QxType(std::wstring(1, t.typed));
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();

    std::vector<unsigned> reads = t.reads.visited;
    reads.insert(reads.end(), t.reads.page.begin(), t.reads.page.end());
    auto t1 = Stamp::Now();
    size_t read = ReadKeptRecords(kept, L"QLXIdxMst.pdb", reads);
    tally.Add(state, ours, Since(t1));
    benchmark::DoNotOptimize(read);
    bytes += read;
    visited += reads.size();
    // The search sets the position to the found entry's 0-based index, which the scroll bar
    // keeps inside its range (it starts at 1).
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(LookupScroll(), SB_CTL, &si);
    int lastPos = si.nMax - std::max(int(si.nPage), 1) + 1;
    if (GetScrollPos(LookupScroll(), SB_CTL) != std::clamp(t.reads.first, si.nMin, std::max(si.nMin, lastPos))) {
      state.SkipWithError("the page is not where the search should have put it");
      break;
    }
  }
  tally.Report(state);
  if (state.iterations()) {
    state.counters["records_read"] = double(visited) / double(state.iterations());
    state.counters["record_bytes"] = double(bytes) / double(state.iterations());
  }
  QxTestReset();
}
BENCHMARK(BM_TypedCharacterToPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  StartSession(content.dir);
  SetFocus(LookupList());
  QxPump();
  char path[kContentPathBuffer];
  BuildContentPath(L"QLXIdxMst.pdb", path);
  FILE* db = PdbOpen(path);
  const unsigned count = PdbRecordCount(db);
  PdbClose(db);
  KeptDatabase kept;
  Tally tally;
  for (auto _ : state) {
    HWND scroll = LookupScroll();
    int before = GetScrollPos(scroll, SB_CTL);
    if (before + 2 * kLookupPage > int(count)) {  // back to the top, outside the timed part
      SendMessageW(g_hwndLookup, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1), LPARAM(scroll));
      QxPump();
      before = GetScrollPos(scroll, SB_CTL);
    }

    IdleAfterFrame();  // what the setup left to the idle time

    auto t0 = Stamp::Now();
    SendMessageW(g_hwndLookup, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), LPARAM(scroll));
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();

    int top = GetScrollPos(scroll, SB_CTL);
    if (top != before + kLookupPage - 1) {
      state.SkipWithError("the page did not move by a page");
      break;
    }
    std::vector<unsigned> page = PageFrom(unsigned(top), count);
    auto t1 = Stamp::Now();
    benchmark::DoNotOptimize(ReadKeptRecords(kept, L"QLXIdxMst.pdb", page));
    tally.Add(state, ours, Since(t1));
  }
  tally.Report(state);
  QxTestReset();
}
BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Monograph ----

// The length of the HTML the monograph's view holds, from the window dump.
size_t ViewHtmlLength() {
  std::string dump = QxDump();
  size_t at = dump.find("\"class\":\"DISPLAYCLASS\"");
  size_t html = at == std::string::npos ? at : dump.find("\"html\":\"", at);
  if (html == std::string::npos) return 0;
  html += 8;
  size_t end = dump.find("\",\"", html);
  return end == std::string::npos ? 0 : end - html;
}

std::string ViewMarkup();

void BM_TapTestRowToMonograph(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  const BenchEntry& entry = content.bigSection;
  StartSession(content.dir);
  const std::vector<unsigned> indexReads = {entry.indexRecord};
  const std::vector<unsigned> testReads = {entry.testNo, entry.testNo, entry.testNo};
  constexpr int kDescription = 7;
  KeptDatabase keptIndex;
  Tally tally;
  bool checked = false;
  std::string markup;  // the page the view shows, for the second floor
  RECT view = {};
  cairo_surface_t* surface = nullptr;
  double pageFloor = 0, engineFloor = 0, home = 0;
  int homes = 0;
  for (auto _ : state) {
    // Home from the monograph the previous round opened, timed as it comes after the tap.
    bool open = g_hwndMonograph != nullptr;
    auto th = Stamp::Now();
    GoHomeNow();
    ComposeFrame();
    if (open) {
      home += Since(th).cpu;
      homes++;
    }
    IdleAfterFrame();
    if (!ShowEntryFirst(entry)) {
      state.SkipWithError("the test's entry is not the page's first row");
      break;
    }
    currentSection = kDescription;  // the section the previous monograph showed

    IdleAfterFrame();  // what the setup left to the idle time

    auto t0 = Stamp::Now();
    TapListRow(LookupList(), 0);
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();

    auto t1 = Stamp::Now();
    benchmark::DoNotOptimize(ReadKeptRecords(keptIndex, L"QLXIdxMst.pdb", indexReads));
    benchmark::DoNotOptimize(ReadRecords(L"QLXest.pdb", testReads));
    tally.Add(state, ours, Since(t1));
    if (!IsWindowVisible(g_hwndMonograph) || g_nMonographRecord != int(entry.testNo) ||
        currentSection != kDescription) {
      state.SkipWithError("the tap did not show the test's Description");
      break;
    }
    if (!checked) {
      checked = true;
      if (ViewHtmlLength() < 20000) {
        state.SkipWithError("the monograph's view does not hold the long section");
        break;
      }
      markup = ViewMarkup();
      GetClientRect(g_hwndMonographView, &view);
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.right, view.bottom);
    }
    // The second floor: the HTML view's page alone, a new one, given the same markup, laid out at
    // the view's size and painted.
    cairo_t* cr = cairo_create(surface);
    auto t2 = Stamp::Now();
    {
      qx::html::Page page;
      page.Load(markup);
      page.Layout(view.right, view.bottom);
      page.Paint(cr, 0, view.right, view.bottom);
      cairo_surface_flush(surface);
    }
    pageFloor += Since(t2).cpu;
    // The third: the layout engine alone on the same markup.
    auto t3 = Stamp::Now();
    qx::html::EngineAlone(markup, view.right, view.bottom, cr);
    cairo_surface_flush(surface);
    engineFloor += Since(t3).cpu;
    cairo_destroy(cr);
  }
  tally.Report(state);
  if (state.iterations() && pageFloor > 0) {
    double n = double(state.iterations());
    state.counters["page_floor_us"] = pageFloor / n * 1e6;
    state.counters["page_ratio"] = tally.ours.cpu / pageFloor;
    state.counters["engine_floor_us"] = engineFloor / n * 1e6;
    state.counters["engine_ratio"] = engineFloor > 0 ? tally.ours.cpu / engineFloor : 0;
  }
  if (homes) {
    state.counters["home_us"] = home / homes * 1e6;
    state.counters["open_home_us"] = (tally.ours.cpu / double(state.iterations()) + home / homes) * 1e6;
  }
  if (surface) cairo_surface_destroy(surface);
  state.counters["section_bytes"] = double(content.bigSectionBytes);
  QxTestReset();
}
BENCHMARK(BM_TapTestRowToMonograph)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Section switch ----

// The "html" field of the monograph view's dump, unescaped: the markup the view was given.
std::string ViewMarkup() {
  std::string dump = QxDump();
  size_t at = dump.find("\"class\":\"DISPLAYCLASS\"");
  size_t i = at == std::string::npos ? at : dump.find("\"html\":\"", at);
  std::string out;
  if (i == std::string::npos) return out;
  for (i += 8; i < dump.size() && dump[i] != '"'; i++) {
    if (dump[i] != '\\' || i + 1 >= dump.size()) {
      out += dump[i];
      continue;
    }
    char c = dump[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == 'u' && i + 4 < dump.size()) {
      unsigned cp = unsigned(std::stoul(dump.substr(i + 1, 4), nullptr, 16));
      i += 4;
      if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < dump.size() && dump[i + 1] == '\\' && dump[i + 2] == 'u') {
        unsigned low = unsigned(std::stoul(dump.substr(i + 3, 4), nullptr, 16));
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 6;
      }
      if (cp < 0x80) out += char(cp);
      else if (cp < 0x800) out += {char(0xC0 | cp >> 6), char(0x80 | (cp & 0x3F))};
      else if (cp < 0x10000) out += {char(0xE0 | cp >> 12), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
      else out += {char(0xF0 | cp >> 18), char(0x80 | (cp >> 12 & 0x3F)), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
    } else {
      out += c;
    }
  }
  return out;
}

// The resident size of the process, in kB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Chooses row `row` of the open monograph's section list as a user does: a tap on the section
// bar drops the list down, a tap on the row chooses it.
void TapSectionRow(int row) {
  RECT rc = {};
  GetWindowRect(g_hwndMonograph, &rc);
  QxTap(rc.left + 100, rc.top + 28);
  QxPump();
  HWND list = GetDlgItem(g_hwndMonograph, kIdSectionList);
  RECT item = {};
  SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&item));
  POINT pt = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &pt);
  QxTap(pt.x, pt.y);
}

// Choosing the 20 KB Description of the open monograph again after another section: the tap on
// its row to the composed screen. Floor: the test's record read, and the same markup parsed,
// laid out and painted by the HTML view's page alone at the view's size.
void BM_SectionSwitch(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  const BenchEntry& entry = content.bigSection;
  StartSession(content.dir);
  GoHomeNow();
  constexpr int kDescription = 7;
  currentSection = kDescription;
  if (!ShowEntryFirst(entry)) {
    state.SkipWithError("the test's entry is not the page's first row");
    return;
  }
  TapListRow(LookupList(), 0);
  QxPump();
  HWND list = g_hwndMonograph ? GetDlgItem(g_hwndMonograph, kIdSectionList) : nullptr;
  int rows = list ? int(SendMessageW(list, LB_GETCOUNT, 0, 0)) : 0;
  int description = list ? int(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1;
  if (rows < 2 || description < 0 || ViewHtmlLength() < 20000) {
    state.SkipWithError("the monograph did not open on its long Description");
    return;
  }
  const std::string markup = ViewMarkup();
  const int other = description == 0 ? 1 : 0;
  // What keeping every section of the monograph costs: each section shown once more, then the
  // resident size compared with the size before.
  const long before = ResidentKb();
  for (int round = 0; round < 2; round++)
    for (int row = 0; row < rows; row++) {
      TapSectionRow(row);
      QxPump();
    }
  state.counters["kept_all_sections_kB"] = double(ResidentKb() - before);
  RECT view = {};
  GetClientRect(g_hwndMonographView, &view);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.right, view.bottom);
  cairo_t* cr = cairo_create(surface);
  const std::vector<unsigned> testReads = {entry.testNo};
  Tally tally;
  for (auto _ : state) {
    TapSectionRow(other);
    QxPump();
    ComposeFrame();
    IdleAfterFrame();  // what the setup left to the idle time
    auto t0 = Stamp::Now();
    TapSectionRow(description);
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();

    auto t1 = Stamp::Now();
    benchmark::DoNotOptimize(ReadRecords(L"QLXest.pdb", testReads));
    qx::html::Page floor;
    floor.Load(markup);
    floor.Layout(view.right, view.bottom);
    floor.Paint(cr, 0, view.right, view.bottom);
    cairo_surface_flush(surface);
    tally.Add(state, ours, Since(t1));
    if (currentSection != kDescription || ViewHtmlLength() < 20000) {
      state.SkipWithError("the tap did not show the Description again");
      break;
    }
  }
  tally.Report(state);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  QxTestReset();
}
BENCHMARK(BM_SectionSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Body systems ----

// The test rows of category record k: its category record, then rows first to last.
std::vector<unsigned> SystemRows(unsigned k) {
  char path[kContentPathBuffer];
  BuildContentPath(L"QLXSCtMst.pdb", path);
  FILE* db = PdbOpen(path);
  std::vector<unsigned> rows;
  SystemRecord category;
  if (ReadSystemRecord(kSystemCategories, db, long(k), &category))
    for (unsigned d = category.numbers[1]; d <= category.numbers[2]; d++) rows.push_back(d);
  FreeSystemRecords();
  PdbClose(db);
  return rows;
}

unsigned SystemCount() {
  char path[kContentPathBuffer];
  BuildContentPath(L"QLXSCtMst.pdb", path);
  FILE* db = PdbOpen(path);
  unsigned n = PdbRecordCount(db);
  PdbClose(db);
  return n;
}

std::vector<unsigned> Sequence(unsigned first, unsigned last) {
  std::vector<unsigned> v;
  for (unsigned n = first; n <= last; n++) v.push_back(n);
  return v;
}

void ShowMoreTab() {
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
  QxPump();
}

void BM_SystemWindowOpen(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  StartSession(content.dir);
  ShowMoreTab();
  HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
  const std::vector<unsigned> categories = Sequence(1, SystemCount());
  const std::vector<unsigned> first = SystemRows(1);
  Tally tally;
  for (auto _ : state) {
    IdleAfterFrame();  // what the setup left to the idle time
    auto t0 = Stamp::Now();
    TapListRow(more, 0);
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();
    if (!g_hwndContent || SendMessageW(GetDlgItem(g_hwndContent, kIdSystemTestList), LB_GETCOUNT, 0, 0) !=
                              LRESULT(first.size())) {
      state.SkipWithError("the body-system window did not list the first system's tests");
      break;
    }

    auto t1 = Stamp::Now();
    benchmark::DoNotOptimize(ReadRecords(L"QLXSCtMst.pdb", categories));
    benchmark::DoNotOptimize(ReadRecords(L"QLXSCtMst.pdb", {1}));
    benchmark::DoNotOptimize(ReadRecords(L"QLXSScDtl.pdb", first));
    tally.Add(state, ours, Since(t1));
    GoHomeNow();  // back on the More tab, the window closed
  }
  tally.Report(state);
  state.counters["rows"] = double(first.size());
  QxTestReset();
}
BENCHMARK(BM_SystemWindowOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SystemSwitch(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  StartSession(content.dir);
  ShowMoreTab();
  TapListRow(GetDlgItem(g_hwndMain, kIdMoreList), 0);
  QxPump();
  unsigned n = SystemCount();
  std::vector<std::vector<unsigned>> rows;
  for (unsigned k = 1; k <= n; k++) rows.push_back(SystemRows(k));
  HWND systems = GetDlgItem(g_hwndContent, kIdSystemCategoryList);
  Tally tally;
  size_t i = 0, listed = 0;
  for (auto _ : state) {
    unsigned row = unsigned(++i % n);
    // The title band's tap drops the list down; the timed tap is the one on a system's row.
    POINT band = {100, 10};
    ClientToScreen(g_hwndContent, &band);
    QxTap(band.x, band.y);
    QxPump();
    SendMessageW(systems, LB_SETTOPINDEX, WPARAM(row), 0);
    RECT rc;
    SendMessageW(systems, LB_GETITEMRECT, WPARAM(row), LPARAM(&rc));
    POINT pt = {40, (rc.top + rc.bottom) / 2};
    ClientToScreen(systems, &pt);

    IdleAfterFrame();  // what the setup left to the idle time

    auto t0 = Stamp::Now();
    QxTap(pt.x, pt.y);
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();
    if (g_systemTests.size() != rows[row].size()) {
      state.SkipWithError("the chosen system's tests are not listed");
      break;
    }
    listed += rows[row].size();

    auto t1 = Stamp::Now();
    benchmark::DoNotOptimize(ReadRecords(L"QLXSCtMst.pdb", {row + 1}));
    benchmark::DoNotOptimize(ReadRecords(L"QLXSScDtl.pdb", rows[row]));
    tally.Add(state, ours, Since(t1));
  }
  tally.Report(state);
  if (state.iterations()) state.counters["rows"] = double(listed) / double(state.iterations());
  QxTestReset();
}
BENCHMARK(BM_SystemSwitch)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A typed character searches the rows the list already holds: it reads no record, so its floor
// is the list's own repaint of the same rows and the composed screen.
void BM_SystemTypedCharacter(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  StartSession(content.dir);
  ShowMoreTab();
  TapListRow(GetDlgItem(g_hwndMain, kIdMoreList), 0);
  QxPump();
  HWND box = GetDlgItem(g_hwndContent, kIdLookupBox);
  HWND list = GetDlgItem(g_hwndContent, kIdSystemTestList);
  SetFocus(box);
  QxPump();
  // Prefixes of names spread over the list: its own rows, cut after two characters.
  std::vector<std::wstring> names;
  int count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int r = 0; r < count; r += std::max(1, count / 16)) {
    wchar_t buf[256] = {};
    SendMessageW(list, LB_GETTEXT, WPARAM(r), LPARAM(buf));
    if (wcslen(buf) >= 3) names.push_back(std::wstring(buf, 3));
  }
  if (names.empty()) {
    state.SkipWithError("the first system lists no names to type");
    return;
  }
  Tally tally;
  size_t i = 0;
  for (auto _ : state) {
    const std::wstring& name = names[i++ % names.size()];
    SetWindowTextW(box, name.substr(0, 2).c_str());
    SendMessageW(box, EM_SETSEL, 2, 2);
    QxPump();

    IdleAfterFrame();  // what the setup left to the idle time

    auto t0 = Stamp::Now();
    QxType(name.substr(2, 1));
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();
    int selected = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
    wchar_t buf[256] = {};
    SendMessageW(list, LB_GETTEXT, WPARAM(selected), LPARAM(buf));
    if (wcsncasecmp(buf, name.c_str(), 3) != 0) {
      state.SkipWithError("the typed prefix did not select its row");
      break;
    }

    auto t1 = Stamp::Now();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    ComposeFrame();
    tally.Add(state, ours, Since(t1));
  }
  tally.Report(state);
  state.counters["rows"] = double(count);
  QxTestReset();
}
BENCHMARK(BM_SystemTypedCharacter)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Back, Home, History and the resume ----
//
// Each beside the same screen reached directly, without the trail: the monograph window
// destroyed and the lookup shown (Back, Home), the monograph opened for the test (History pick),
// a start on a bare trail with the monograph then opened (resume).

// A monograph opened from the lookup's first row, outside the timed part; false when it did not
// open.
bool OpenFromLookup(const BenchEntry& entry) {
  if (!ShowEntryFirst(entry)) return false;
  TapListRow(LookupList(), 0);
  QxPump();
  ComposeFrame();
  return g_hwndMonograph && IsWindowVisible(g_hwndMonograph);
}

// The lookup shown again by hand: the floor of Back and Home.
void LookupDirectly() {
  DestroyWindow(g_hwndMonograph);
  g_hwndMonograph = nullptr;
  ShowWindow(g_hwndLookup, SW_SHOW);
  SetFocus(LookupList());
  QxPump();
  ComposeFrame();
}

void BackOrHome(benchmark::State& state, int command) {
  const BenchContent& content = SynthBenchContent();
  const BenchEntry entry = SingleTestEntries(content.dir, 1)[0];
  StartSession(content.dir);
  Tally tally;
  for (auto _ : state) {
    if (!OpenFromLookup(entry)) {
      state.SkipWithError("the test's row did not open its monograph");
      break;
    }
    IdleAfterFrame();  // what the setup left to the idle time
    auto t0 = Stamp::Now();
    SendMessageW(g_hwndMain, WM_COMMAND, WPARAM(command), 0);
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();
    if (g_hwndMonograph || !IsWindowVisible(g_hwndLookup)) {
      state.SkipWithError("the lookup did not come back");
      break;
    }

    if (!OpenFromLookup(entry)) break;
    auto t1 = Stamp::Now();
    LookupDirectly();
    tally.Add(state, ours, Since(t1));
    // The floor closed the monograph by hand, so its trail entry is still there, and Home leaves
    // the trail alone while the lookup shows: cut the trail to its base entry, as Back leaves it.
    ResetTrail(1);
    SetPlaceCode("M");
  }
  tally.Report(state);
  QxTestReset();
}

void BM_BackFromMonographToLookup(benchmark::State& state) { BackOrHome(state, kCmdBack); }
BENCHMARK(BM_BackFromMonographToLookup)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HomeFromMonograph(benchmark::State& state) { BackOrHome(state, kCmdHome); }
BENCHMARK(BM_HomeFromMonograph)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HistoryPickToMonograph(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  const std::vector<BenchEntry> entries = SingleTestEntries(content.dir, 13);
  std::string history;
  for (const BenchEntry& e : entries) history += std::to_string(e.testNo) + "@" + e.name + ";";
  Tally tally;
  StartSession(content.dir);
  for (auto _ : state) {
    std::ofstream(content.dir / "History.txt", std::ios::binary | std::ios::trunc) << history;
    GoHomeNow();
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHistory, 0);
    QxPump();
    ComposeFrame();
    HWND list = GetDlgItem(FindWindowW(L"HistoryClass", nullptr), kIdHistoryList);
    RECT rc = {};
    SendMessageW(list, LB_GETITEMRECT, 2, LPARAM(&rc));
    POINT pt = {20, (rc.top + rc.bottom) / 2};
    ClientToScreen(list, &pt);
    const BenchEntry& picked = entries[entries.size() - 3];

    IdleAfterFrame();  // what the setup left to the idle time

    auto t0 = Stamp::Now();
    QxTap(pt.x, pt.y);
    QxPump();
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();
    if (!g_hwndMonograph || g_nMonographRecord != int(picked.testNo)) {
      state.SkipWithError("the pick did not show the test");
      break;
    }

    DestroyWindow(g_hwndMonograph);
    g_hwndMonograph = nullptr;
    QxPump();
    ComposeFrame();
    std::wstring name = CodePageToWideString(std::string_view(picked.name));
    auto t1 = Stamp::Now();
    OpenMonograph(g_hwndMain, int(picked.testNo), name.c_str());
    QxPump();
    ComposeFrame();
    tally.Add(state, ours, Since(t1));
  }
  tally.Report(state);
  QxTestReset();
}
BENCHMARK(BM_HistoryPickToMonograph)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StartupResumeIntoMonograph(benchmark::State& state) {
  const BenchContent& content = SynthBenchContent();
  const BenchEntry& entry = content.bigSection;
  const std::string trail = ";M@1@0@0;T@57@3@" + std::to_string(entry.testNo) + ";";
  std::wstring name = CodePageToWideString(std::string_view(entry.name));
  Tally tally;
  for (auto _ : state) {
    qx::ResetPlatform();
    IdleAfterFrame();  // what the setup left to the idle time
    auto t0 = Stamp::Now();
    StartSession(content.dir, trail, ";7;");
    ComposeFrame();
    Span ours = Since(t0);
    IdleAfterFrame();
    if (!g_hwndMonograph || g_nMonographRecord != int(entry.testNo) || currentSection != 7) {
      state.SkipWithError("the start did not resume into the monograph's Description");
      break;
    }

    qx::ResetPlatform();
    auto t1 = Stamp::Now();
    StartSession(content.dir);
    currentSection = 7;
    OpenMonograph(g_hwndMain, int(entry.testNo), name.c_str());
    QxPump();
    ComposeFrame();
    tally.Add(state, ours, Since(t1));
  }
  tally.Report(state);
  QxTestReset();
}
BENCHMARK(BM_StartupResumeIntoMonograph)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
