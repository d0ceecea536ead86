// The restore entries of the browse windows (navigation/restore.h), registered once at start-up.
#pragma once

// Calls the registration function of every browse window's module.
void RegisterRestoreEntries();
