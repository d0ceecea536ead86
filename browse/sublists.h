// The lookup's sub-index windows: the test list window (class "MONOChild1") lists the tests of
// an entry; the detail list window (class "MONOChild2") lists the sub-entries of an index heading.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win.h"

constexpr int kIdDetailList = 1004;
constexpr int kIdTestList = 1001;
constexpr size_t kDetailNameMax = 100;

extern std::vector<int> g_testNumbers;
extern int g_nLastTest;
extern std::vector<int> g_detailRecords;
extern wchar_t g_szDetailName[kDetailNameMax + 1];
extern int g_bSubListFromIndex;

HWND CreateDetailListWindow(HWND lookup);
HWND CreateSubListWindow(HWND owner);
void FillDetailList(int first, int last);
void OpenDetailEntry(int record);
void ParseTestList(const std::wstring& text);
void FillSubList();
// Read, decode and split one record; 0 when it cannot be read.
struct DetailRecord;
int ReadDetailRecord(int n, FILE* db, DetailRecord* out);
int ReadTestRecord(int n, FILE* db, uint32_t* testNo, std::string* name);
// Releases the records held by the sub-index windows.
void FreeSubListRecords();
// Closes both windows: destroys the test list window, hides the detail list window.
void CloseSubLists();
