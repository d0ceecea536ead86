// The platform's start-up: the built-in window classes of every piece, and the services the
// pieces above the core lend it.
#include "platform/internal.h"

namespace qx {

void InitPlatform() {
  RegisterStaticClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterScrollBarClass();
  RegisterListViewClass();
  RegisterToolbarClass();
  RegisterInputPanelClass();
  RegisterDialogClasses();
  SetMessageBoxHook(MessageBoxAutoAnswer);
  SetInputPanelQueries(InputPanelUp, InputPanelButtonHidden);
}

}  // namespace qx
