/*
 * Builds the table of parameter names and types on first use and hands out that same table from
 * then on. It has two parts: scalars, which are named in full, and fields, which are named by
 * table and field without a row key. The names have to agree letter for letter with those the
 * screens and StoryKey pass to the parameter store.
 */
#include "game/state/ParamCatalogue.h"

namespace tovrin::game {

namespace {

constexpr ParamType Int = ParamType::Int;
constexpr ParamType Bool = ParamType::Bool;
constexpr ParamType String = ParamType::String;

ExpectedParams build()
{
    ExpectedParams catalogue;
    // Spellings are part of the data model. PlayGame reads "last_story_ld" and "love_guage" in
    // just this form, so a name changed here alone would no longer describe the parameter the code
    // uses.
    catalogue.scalars = {
        // Story position
        { "chara_id", Int },
        { "last_story_ld", Int },
        { "chapter_id", Int },
        // Tickets
        { "login_ticket", Int },
        { "story_stock", Int },
        { "story_stockFlag", Bool },
        { "last_ticket_get", String },
        // Route choices
        { "selectHenFlag", Bool },
        { "selectCharaFlag", Bool },
        { "selectedEndingFlag", Bool },
        { "selectHen", Int },
        { "HenCount", Int },
        { "CharaCount", Int },
        { "selectFlag", Bool },
        // Chapter results and affection
        { "storyEndFlag", Bool },
        { "love_guage", Int },
        { "last_love_guage", Int },
        { "omoide", String },
        { "omoide_playing", Bool },
        { "omoide_love_guage", Int },
        // Adverts
        { "item_get_flag", Bool },
        { "msg", String },
        { "addTime", String },
        { "addFrag", Bool },
        // Onboarding and the player
        { "new", Bool },
        { "player_name", String },
        { "player_name_change", Bool },
        { "tutorialStoryFlag", Bool },
        { "tutorialFlag", Bool },
        { "login_date", String },
        // Home and header counts
        { "food", Int },
        { "kamido", Int },
        { "tamagushi", Int },
        { "story_on", Int },
        { "chara_id_kyotuu", Int },
        // Data set
        { "asset_utage_ver", String },
    };
    // One line covers the field in every row: { "StoryTitle", "title" } stands for
    // StoryTitle[12].title as well as StoryTitle[110].title. The unlock lists kaihouHen and
    // kaihouChara are String although they hold numbers, because RouteRules::readUnlockList()
    // splits a text such as "2,3". The Bool field "omoide" marks a story that makes a memory; the
    // String scalar of the same name holds the records.
    catalogue.fields = {
        { "StoryTitle", "chapterCount", Int },
        { "StoryTitle", "NextFlag", Bool },
        { "StoryTitle", "selectHenFlag", Bool },
        { "StoryTitle", "selectCharaFlag", Bool },
        { "StoryTitle", "kaihouHen", String },
        { "StoryTitle", "kaihouChara", String },
        { "StoryTitle", "lastStoryFlag", Bool },
        { "StoryTitle", "title", String },
        { "StoryTitle", "omoide", Bool },
        { "CharaSentaku", "CharaName", String },
        { "CharaSentaku", "StoryPart", Int },
        { "CharaSentaku", "Kaihou", Bool },
        { "CharaSentaku", "SentakuSumi", Bool },
        { "CharaSentaku", "AboutChara", String },
        { "CharaSentaku", "serif", String },
        { "PartSentaku", "HenName", String },
        { "PartSentaku", "StoryCount", Int },
        { "PartSentaku", "Kaihou", Bool },
        { "PartSentaku", "SentakuSumi", Bool },
        { "PartSentaku", "CharaIdLeft", Int },
        { "PartSentaku", "CharaIdRight", Int },
        { "PartSentaku", "AboutHen", String },
        { "PartSentaku", "StoryId", Int },
        { "TutorialStep", "speaker", String },
        { "TutorialStep", "cutOut", String },
        { "TutorialStep", "target", String },
        { "TutorialStep", "frame", String },
        { "TutorialStep", "rightCharacter", String },
        { "TutorialStep", "when", String },
        { "TutorialStep", "text", String },
        { "TutorialStep", "otherwise", String },
    };
    return catalogue;
}

} // namespace

const ExpectedParams& ParamCatalogue::entries()
{
    // A local static is built once, at the first call, even when several threads arrive together.
    // The reference stays valid until the program ends, so callers may keep it.
    static const ExpectedParams catalogue = build();
    return catalogue;
}

} // namespace tovrin::game
