#include "sal/dialogs/dialog_session.h"

#include "sal/dialogs/secret_answers.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

DialogSession::~DialogSession() {
  if (currentPage) WipeAnswers(currentPage->m_SubmittedValues);
}

DialogSession& CurrentDialogSession() {
  if (!SALGlobals.m_dialogSession) SALGlobals.m_dialogSession = std::make_shared<DialogSession>();
  return *SALGlobals.m_dialogSession;
}

}  // namespace VLKSAL_PRIVATE
