#include <emscripten/bind.h>

#include <string>

#include "core/language.h"
#include "web/web_session.h"

namespace orvendel {

namespace {

// The page's choice, by its tag; what the session says from then on is
// worded in it.
void SetLanguage(const std::string& Tag) { SetUserLanguage(LanguageOfName(Tag).value_or(Language::English)); }

}  // namespace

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
    emscripten::function("setLanguage", &SetLanguage);
}

}  // namespace orvendel
