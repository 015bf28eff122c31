#include <emscripten/bind.h>

#include "web/web_session.h"

namespace orvendel {

// What the page's worker may call.
EMSCRIPTEN_BINDINGS(orvendel) {
    emscripten::class_<WebSession>("WebSession")
        .constructor<bool>()
        .function("blank", &WebSession::Blank)
        .function("chooseImage", &WebSession::ChooseImage)
        .function("chooseMember", &WebSession::ChooseMember)
        .function("readingText", &WebSession::ReadingText)
        .function("assignDroppedFiles", &WebSession::AssignDroppedFiles)
        .function("prediction", &WebSession::Prediction)
        .function("chooseCombineDat", &WebSession::ChooseCombineDat)
        .function("combine", &WebSession::Combine)
        .function("failureText", &WebSession::FailureText);
}

}  // namespace orvendel
