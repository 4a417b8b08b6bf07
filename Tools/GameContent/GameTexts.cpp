// The text tables, the record document and pictures, the title fonts and "Root"'s localisation and
// record catalogue.
#include "Tools/GameContent/GameTexts.h"

#include <fstream>
#include <iterator>

#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameScriptList.h"

using namespace DemoAuthoring;

namespace
{
// Local IDs in "resources.assets": the tables and the document, then each record's texture and
// sprite.
const int64_t kTextsEnLocalID = 6, kTextsDeLocalID = 7, kRecordsLocalID = 8, kFirstRecordPictureLocalID = 30;
// Local IDs in the shared assets: each font's texture, material and font.
const int64_t kFirstFontLocalID = 900;
// The index picks the colour in MakeRecordPicture and the local IDs of the texture and sprite. The
// names return in the "record." text keys, the records document and the resource paths. A fourth
// record therefore needs a colour row, a text in both languages and a record entry as well.
const char* const kRecordIds[] = {"r0", "r1", "r2"};
const int kRecordPictureSize = 16;

struct TitleFont
{
    const char* name;
    const char* path;
};
// Fonts A to C: titles, emphasis, story texts.
const TitleFont kTitleFonts[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
};

// A record's picture: a disc in the record's own colour on a clear square.
Texture2D* MakeRecordPicture(const char* id, int index)
{
    // Stays null if the texture's pixels are not handed over, in which case the loop below writes
    // nothing.
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture(id, kRecordPictureSize, pixels);
    const uint8_t colours[3][3] = {{40, 40, 40}, {200, 60, 50}, {50, 90, 200}};
    const float radius = 0.5f * kRecordPictureSize;
    for (int y = 0; pixels != nullptr && y < kRecordPictureSize; ++y)
        for (int x = 0; x < kRecordPictureSize; ++x)
        {
            // Distances are taken from the middle of a pixel to the middle of the square. The
            // corner pixel has dx = dy = -7.5, and 112.5 is more than 8 * 8 = 64, so it is clear;
            // in row 7 the first pixel gives 56.25 + 0.25 = 56.5 and is opaque.
            const float dx = float(x) + 0.5f - radius, dy = float(y) + 0.5f - radius;
            // Four bytes to a pixel, row after row. The colour is also written where the alpha is
            // 0, so the clear pixels carry the disc's colour too.
            uint8_t* texel = pixels + 4 * (y * kRecordPictureSize + x);
            texel[0] = colours[index][0];
            texel[1] = colours[index][1];
            texel[2] = colours[index][2];
            texel[3] = dx * dx + dy * dy <= radius * radius ? 255 : 0;
        }
    return texture;
}

// An empty file counts as a failure just like one that cannot be opened, so a font is not made
// without bytes.
bool ReadFontBytes(const char* path, dynamic_array<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<char> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.assign(read.data(), read.data() + read.size());
    return !bytes.empty();
}

// A dynamic font drawing from its own TrueType bytes; its glyphs go into its texture, which its
// material shows.
TextRendering::Font* AddTitleFont(DemoFile& shared, const TitleFont& entry, int64_t firstID)
{
    // The bytes are read before the texture and material are made, so an unreadable font file
    // leaves just the font object to destroy. The font is added to the file at the very end, which
    // is why the failure paths can free it directly.
    TextRendering::Font* font = Produce<TextRendering::Font>();
    font->SetDefaultValues();
    font->SetName(entry.name);
    font->SetFontSize(16);
    TextRendering::FontImpl& impl = font->GetImpl();
    if (!ReadFontBytes(entry.path, impl.m_FontData))
    {
        PrintConsole("GameContentBuilder: the font %s could not be read\n", entry.path);
        DestroyAndFreeObject(font);
        return nullptr;
    }
    impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    impl.m_FontNames.push_back(core::string(entry.name));
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture(entry.name, 4, pixels);
    Material* material = texture != nullptr ? MakeTexturedMaterial(shared, "GUI/Font", entry.name, *texture) : nullptr;
    if (material == nullptr)
    {
        DestroyAndFreeObject(font);
        return nullptr;
    }
    // The font refers to its material by instance ID, so the material has to exist by now.
    font->SetMaterialInstanceID(material->GetInstanceID());
    // The font takes the last of its three IDs, which GameTitleFontLocalID relies on.
    AddMadeObjects(shared, {{texture, firstID}, {material, firstID + 1}, {font, firstID + 2}});
    return font;
}
} // namespace

// The asset comes back without a local ID, and the caller adds it to a file. The text passes
// through a C string, so it would end at a zero byte.
TextAsset* MakeTextAssetNamed(const char* name, const std::string& text)
{
    TextAsset* asset = Produce<TextAsset>();
    asset->SetName(name);
    asset->SetScriptString(core::string(text.c_str()));
    return asset;
}

// Kinds 0 to 2 stand for fonts A to C and are not checked here. Kind 1 gives 900 + 3 + 2 = 905,
// behind its texture at 903 and its material at 904.
int64_t GameTitleFontLocalID(int kind)
{
    return kFirstFontLocalID + 3 * int64_t(kind) + 2;
}

// Any language but "de" gets the English table. Both tables hold the same keys, so a key added to
// one belongs in the other too.
std::string GameTextsDocument(const char* language)
{
    // A text that starts with a quote keeps its spaces: the quotes go, what they hold stays.
    if (std::string(language) == "de")
        return R"(<texts>
  <t key="game.title">Brüche</t>
  <t key="chapter.c1">Hälften</t>
  <t key="chapter.c2">Viertel</t>
  <t key="record.r0">Schwarz</t>
  <t key="record.r1">Rot</t>
  <t key="record.r2">Blau</t>
  <t key="level.done">" Geschafft! "</t>
  <t key="menu.play">Spielen</t>
  <t key="exit.continue">Weiter</t>
  <t key="exit.back">Zurück</t>
  <t key="exit.link">Mehr</t>
  <t key="group.g1">Erste Schnitte</t>
  <t key="group.g1.subtitle">Teilen und vergleichen</t>
  <t key="error.quit">Beenden</t>
  <t key="error.help">Hilfe</t>
  <t key="pause.pause">II</t>
  <t key="pause.resume">Weiter</t>
  <t key="pause.restart">Nochmal</t>
  <t key="pause.map">Karte</t>
  <t key="pause.rate">Bewerten</t>
  <t key="pause.games">Mehr Spiele</t>
  <t key="menu.records">R</t>
  <t key="intro.l05">Auf zum Ziel!</t>
</texts>
)";
    return R"(<texts>
  <t key="game.title">Fractions</t>
  <t key="chapter.c1">Halves</t>
  <t key="chapter.c2">Quarters</t>
  <t key="record.r0">Black</t>
  <t key="record.r1">Red</t>
  <t key="record.r2">Blue</t>
  <t key="level.done">" Well done! "</t>
  <t key="menu.play">Play</t>
  <t key="exit.continue">Continue</t>
  <t key="exit.back">Back</t>
  <t key="exit.link">More</t>
  <t key="group.g1">First cuts</t>
  <t key="group.g1.subtitle">Share and compare</t>
  <t key="error.quit">Quit</t>
  <t key="error.help">Help</t>
  <t key="pause.pause">II</t>
  <t key="pause.resume">Resume</t>
  <t key="pause.restart">Restart</t>
  <t key="pause.map">Map</t>
  <t key="pause.rate">Rate</t>
  <t key="pause.games">More games</t>
  <t key="menu.records">R</t>
  <t key="intro.l05">Off to the goal!</t>
</texts>
)";
}

// A record's picture and its shadow name the same image, the shadow shifted by 0.1 to the right
// and 0.1 down in y. The names are the last part of the "records/" paths that
// AppendTextAndRecordPaths lists.
std::string GameRecordsDocument()
{
    return R"(<records>
  <record id="r0"><picture name="r0" x="0" y="0"/><shadow name="r0" x="0.1" y="-0.1"/></record>
  <record id="r1"><picture name="r1" x="0" y="0"/><shadow name="r1" x="0.1" y="-0.1"/></record>
  <record id="r2"><picture name="r2" x="0" y="0"/><shadow name="r2" x="0.1" y="-0.1"/></record>
</records>
)";
}

// The IDs used here are the ones AppendTextAndRecordPaths publishes and MakeRootTextBehaviours
// refers to, so they change together. When a picture cannot be made the function stops with false,
// and what was added before it stays in the file.
bool AddTextAndRecordResources(DemoFile& resources)
{
    resources.Add(MakeTextAssetNamed("texts-en", GameTextsDocument("en")), kTextsEnLocalID);
    resources.Add(MakeTextAssetNamed("texts-de", GameTextsDocument("de")), kTextsDeLocalID);
    resources.Add(MakeTextAssetNamed("records", GameRecordsDocument()), kRecordsLocalID);
    for (int i = 0; i < int(std::size(kRecordIds)); ++i)
    {
        Texture2D* texture = MakeRecordPicture(kRecordIds[i], i);
        if (texture == nullptr)
            return false;
        // A record takes two IDs, the texture's and then the sprite's: record 2 has its texture at
        // 34 and its sprite at 35.
        const int64_t textureID = kFirstRecordPictureLocalID + 2 * i;
        resources.Add(texture, textureID);
        // The texture is entered under its local ID before the sprite that refers to it is made.
        s_FileReferences->AddMade(*texture, textureID);
        // The sprite covers the whole picture, and 16 pixels at 16 to the unit make it one unit
        // wide.
        Sprite* sprite = MakeTextureSprite(kRecordIds[i], PPtr<Texture2D>(texture->GetInstanceID()),
                                           Rectf(0, 0, kRecordPictureSize, kRecordPictureSize), 16.0f);
        resources.Add(sprite, textureID + 1);
    }
    return true;
}

int GameRecordPictureCount()
{
    return int(std::size(kRecordIds));
}

// Repeats the numbering of AddTextAndRecordResources, so picture 0 gives 31. The index is not
// checked; valid ones run from 0 to GameRecordPictureCount() - 1.
int64_t GameRecordSpriteLocalID(int picture)
{
    return kFirstRecordPictureLocalID + 2 * picture + 1;
}

// The record paths lead to the sprites, not to the textures one ID below them.
void AppendTextAndRecordPaths(std::vector<std::pair<std::string, int64_t>>& paths)
{
    paths.push_back({"game/texts-en", kTextsEnLocalID});
    paths.push_back({"game/texts-de", kTextsDeLocalID});
    paths.push_back({"game/records", kRecordsLocalID});
    for (int i = 0; i < int(std::size(kRecordIds)); ++i)
        paths.push_back({std::string("records/") + kRecordIds[i], GameRecordSpriteLocalID(i)});
}

// Makes the fonts first, since the language entries point to them, then both behaviours and their
// stored script instances, and fills the fields last. The behaviours reach the caller's list at
// the very end, so a return of false leaves that list unchanged, although fonts may already have
// joined the shared file.
bool MakeRootTextBehaviours(DemoFile& shared, int32_t resourcesFile, std::vector<MonoBehaviour*>& behaviours)
{
    OrvixEngine::Font* fonts[std::size(kTitleFonts)] = {};
    for (size_t i = 0; i < std::size(kTitleFonts); ++i)
    {
        // Fonts lie three IDs apart, starting at 900, 903 and 906, because AddTitleFont uses three
        // in a row.
        TextRendering::Font* font = AddTitleFont(shared, kTitleFonts[i], kFirstFontLocalID + 3 * int64_t(i));
        if (font == nullptr)
            return false;
        // The scripts' fields hold the managed wrapper, not the native font.
        fonts[i] = GameWrapperOf<OrvixEngine::Font>(*font);
    }
    const int64_t localizationScript = GameScriptLocalIDOf("Localization");
    const int64_t catalogScript = GameScriptLocalIDOf("RecordCatalog");
    if (localizationScript < 0 || catalogScript < 0)
        return false;
    MonoBehaviour* localizationBehaviour = MakeScriptBehaviour(shared, localizationScript);
    MonoBehaviour* catalogBehaviour = MakeScriptBehaviour(shared, catalogScript);
    Localization* localization = MakeStoredInstance<Localization>(*localizationBehaviour);
    RecordCatalog* catalog = MakeStoredInstance<RecordCatalog>(*catalogBehaviour);
    // The fields below are written through these instances, so both must exist before the first is
    // filled.
    if (localization == nullptr || catalog == nullptr)
        return false;
    const std::pair<GameLanguage, int64_t> tables[] = {{GameLanguage::English, kTextsEnLocalID},
                                                       {GameLanguage::German, kTextsDeLocalID}};
    // The text tables lie in the resources file and are reached through its index and their local
    // IDs. Both languages get the same three fonts, so the fonts must cover the German umlauts as
    // well.
    for (const auto& [language, tableID] : tables)
    {
        LanguageData* data = LanguageData::New(
            language,
            GameWrapperOf<OrvixEngine::TextAsset>(*GameFileObject<TextAsset>(shared, resourcesFile, tableID)));
        data->fontA = fonts[0];
        data->fontB = fonts[1];
        data->fontC = fonts[2];
        localization->languages->Add(data);
    }
    catalog->source =
        GameWrapperOf<OrvixEngine::TextAsset>(*GameFileObject<TextAsset>(shared, resourcesFile, kRecordsLocalID));
    catalog->imageFolder = KestromStringFromUTF8("Records");
    // The localisation goes before the catalogue, so the caller receives them in that order.
    behaviours.push_back(localizationBehaviour);
    behaviours.push_back(catalogBehaviour);
    return true;
}
