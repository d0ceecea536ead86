// The section stack, "Preference.txt": the monograph sections to reopen, one per monograph still
// recorded in the trail. Format: ";" followed by decimal values each ended by ";" (";2;5;" holds
// 5 on top); ";" alone is the empty stack.
#pragma once

// The monograph section the monograph window opens at; 2 by default and after every reset.
extern int currentSection;
constexpr int kDefaultSection = 2;

// Appends n (not negative) to the stack.
void PushSection(int n);
// Takes the top value into currentSection and removes it; nothing changes on an empty stack or
// an unreadable file.
void PopSection();
// Empties the stack (";").
void ResetSections();
