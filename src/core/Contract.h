#pragma once
/// The strings the game's code and its content agree on: stored keys and key patterns, tags, sound,
/// achievement and quest names, scene names, object names, resource paths and animation names.
/// Code names them through these constants, never as new literals. A stored key carries the type of
/// its value (StoredKey.h).
#include <array>
#include <string>
#include <string_view>

#include "platform/store/StoredKey.h"

namespace keys {
using eng::RuntimeKey;
using eng::StoredKey;
// Player's choices.
inline constexpr StoredKey<float> AccelerationSpeed{"AccelerationSpeed"};
inline constexpr StoredKey<float> Volume{"Volume"};
inline constexpr StoredKey<int> LangId{"LangId"};
// Run state carried across scenes.
inline constexpr StoredKey<int> LifeShield{"LifeShield"};  // 1 while a life shield is held
inline constexpr std::string_view BestScorePrefix = "BestScore";  // + scene name: decimal text
inline constexpr std::string_view LastScorePrefix = "LastScore";  // + scene name: decimal text
inline constexpr StoredKey<std::string> WorldName{"WorldName"};
inline constexpr StoredKey<std::string> NextWorldName{"NextWorldName"};
inline constexpr StoredKey<std::string> ResetWorldName{"ResetWorldName"};
inline constexpr std::string_view PortalJumpsSuffix = "PortalJumps";  // world + suffix: counter text, then int 1
inline constexpr StoredKey<int> EndRadio{"EndRadio"};
inline constexpr StoredKey<int> StartInfo{"StartInfo"};  // presence tested
inline constexpr std::string_view TutorialCountPrefix = "TutorialCount";  // + hint number: int, presence tested
inline constexpr std::string_view AchievementPrefix = "Achievement";      // + achievement name: int
inline constexpr std::string_view GameServicePrefix = "GPSAchivements";   // + "Achievement" + name + "Completed"
inline constexpr std::string_view GameServiceSuffix = "Completed";
inline constexpr StoredKey<int> Crystal{"Crystal"};  // the balance
inline constexpr StoredKey<std::string> PlayerSkin{"PlayerSkin"};
inline constexpr StoredKey<std::string> ActiveSkinShop{"ActiveSkinShop"};
inline constexpr StoredKey<int> InitAppServices{"InitAppServices"};

/// "BestScore" + scene: decimal text.
RuntimeKey<std::string> BestScore(std::string_view scene);
/// "LastScore" + scene: decimal text.
RuntimeKey<std::string> LastScore(std::string_view scene);
/// world + "PortalJumps": 1 once the world's photo is reached (before that, the achievements table
/// counts the portal's jumps in it as text, by its name).
RuntimeKey<int> PortalJumps(std::string_view world);
/// "World{n}" (1..8).
std::string World(int n);
/// The world's own scene name: 1 once its portal has been taken (the album shows its photo then).
RuntimeKey<int> WorldLeft(std::string_view world);
/// "TutorialCount{n}": presence tested.
RuntimeKey<int> TutorialCount(int n);
/// "Achievement" + name: 1 once unlocked.
RuntimeKey<int> Achievement(std::string_view name);
/// "GPSAchivements" + "Achievement" + name + "Completed": 1 once reported.
RuntimeKey<int> GameServiceReported(std::string_view name);
}  // namespace keys

namespace tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view JumpPoint = "JumpPoint";
inline constexpr std::string_view GreenPlatform = "GreenPlatform";
inline constexpr std::string_view BrokenPlatform = "BrokenPlatform";
inline constexpr std::string_view SlimePlatform = "SlimePlatform";
inline constexpr std::string_view MovedPlatform = "MovedPlatform";
inline constexpr std::string_view TaperingPlatform = "TaperingPlatform";
inline constexpr std::string_view GlassPlatform = "GlassPlatform";
inline constexpr std::string_view SlowPlatform = "SlowPlatform";
inline constexpr std::string_view TransparentPlatform = "TransparentPlatform";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view JetPack = "JetPack";
inline constexpr std::string_view JetPackMini = "JetPackMini";
inline constexpr std::string_view JumpBoots = "JumpBoots";
inline constexpr std::string_view Shield = "Shield";
inline constexpr std::string_view LifeShield = "LifeShield";
inline constexpr std::string_view Crystal = "Crystal";
inline constexpr std::string_view PlatformPoint = "PlatformPoint";
inline constexpr std::string_view Bullet = "Bullet";
inline constexpr std::string_view DestroyBulletZone = "DestroyBulletZone";
inline constexpr std::string_view DestroyZone = "DestroyZone";
inline constexpr std::string_view DestroyZonePlayer = "DestroyZonePlayer";
inline constexpr std::string_view EnemyPoint = "EnemyPoint";
inline constexpr std::string_view TutorialZone = "TutorialZone";
/// Suffix that turns a platform or enemy tag into its achievement name.
inline constexpr std::string_view JumpsSuffix = "Jumps";
}  // namespace tags

namespace sounds {
// The names the play-sound event carries: a platform's or enemy's tag (the bounce on it), and these.
inline constexpr std::string_view Boots = "Boots";      // a bounce with jump boots, before the tag's sound
inline constexpr std::string_view Pick = "Pick";        // any pick-up
inline constexpr std::string_view Jet = "Jet";          // a jet pack starts, before "Pick"
inline constexpr std::string_view Falling = "Falling";  // the player died
inline constexpr std::string_view Task = "Task";        // a mini quest is done
/// Every sound name, each of which a scene that raises it lists once.
inline constexpr std::array<std::string_view, 14> All = {
    tags::BrokenPlatform, tags::GreenPlatform, tags::MovedPlatform, tags::SlimePlatform, tags::TaperingPlatform,
    tags::GlassPlatform,  tags::SlowPlatform,  tags::TransparentPlatform, tags::Enemy, Boots, Pick, Jet, Falling,
    Task};
}  // namespace sounds

namespace achievements {
// The names the achievement event carries: each is its counter's stored key and the name of its
// picture. A bounce on a platform or an enemy raises its tag + tags::JumpsSuffix, and a world's
// photo keys::PortalJumps(world): the constants below spell those out for the table.
inline constexpr std::string_view BrokenPlatformJumps = "BrokenPlatformJumps";
inline constexpr std::string_view GreenPlatformJumps = "GreenPlatformJumps";
inline constexpr std::string_view MovedPlatformJumps = "MovedPlatformJumps";
inline constexpr std::string_view SlimePlatformJumps = "SlimePlatformJumps";
inline constexpr std::string_view TaperingPlatformJumps = "TaperingPlatformJumps";
inline constexpr std::string_view GlassPlatformJumps = "GlassPlatformJumps";
inline constexpr std::string_view SlowPlatformJumps = "SlowPlatformJumps";
inline constexpr std::string_view TransparentPlatformJumps = "TransparentPlatformJumps";
inline constexpr std::string_view EnemyJumps = "EnemyJumps";
inline constexpr std::string_view JetPacksTaken = "JetPacksTaken";
inline constexpr std::string_view JumpBoostTaken = "JumpBoostTaken";  // raised twice per pair of boots
inline constexpr std::string_view ShieldsTaken = "ShieldsTaken";
inline constexpr std::string_view TutorialWorldPortalJumps = "TutorialWorldPortalJumps";
inline constexpr std::string_view World1PortalJumps = "World1PortalJumps";
inline constexpr std::string_view World2PortalJumps = "World2PortalJumps";
inline constexpr std::string_view World3PortalJumps = "World3PortalJumps";
inline constexpr std::string_view World4PortalJumps = "World4PortalJumps";
inline constexpr std::string_view World5PortalJumps = "World5PortalJumps";
inline constexpr std::string_view World6PortalJumps = "World6PortalJumps";
inline constexpr std::string_view World7PortalJumps = "World7PortalJumps";
inline constexpr std::string_view World8PortalJumps = "World8PortalJumps";
inline constexpr std::string_view TotalPointsEarned = "TotalPointsEarned";  // the points themselves
inline constexpr std::string_view TotalQuestsCompleted = "TotalQuestsCompleted";
}  // namespace achievements

namespace quests {
// The names the check-quest event carries: a platform's or enemy's tag (a bounce on it), and these.
inline constexpr std::string_view Score = "Score";  // points scored, counted by the points
inline constexpr std::string_view TakeJets = "TakeJets";        // either jet pack
inline constexpr std::string_view TakeBoots = "TakeBoots";
inline constexpr std::string_view TakeShields = "TakeShields";  // a shield or a life shield
inline constexpr std::string_view FlyNearBoss = "FlyNearBoss";  // an enemy gone by without a touch, or shot
inline constexpr std::string_view ToPortal = "ToPortal";
}  // namespace quests

namespace scenes {
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view TutorialWorld = "TutorialWorld";
inline constexpr std::string_view World1 = "World1";
inline constexpr std::string_view PhotoWorld = "PhotoWorld";
/// Numbered worlds run from World1 to World8.
inline constexpr int WorldCount = 8;
/// "World{n}" (1..8): the scene name of a numbered world.
std::string World(int n);
/// One of the world scenes: the tutorial or World1..World8. Only these may be named by a stored
/// value (where a run resumes, where a portal leads): no other scene is ever loaded from the store.
bool IsWorld(std::string_view name);
/// Developers' scene with every platform kind (not part of the scene chain).
inline constexpr std::string_view Playground = "Playground";
/// Developers' scene: the settings panel open, to look at it without the menu.
inline constexpr std::string_view SettingsPreview = "SettingsPreview";
/// Developers' scenes: the achievement cards, the shop, the game service's screen, the share notice.
inline constexpr std::string_view AchievementsPreview = "AchievementsPreview";
inline constexpr std::string_view ShopPreview = "ShopPreview";
inline constexpr std::string_view GameServicePreview = "GameServicePreview";
inline constexpr std::string_view SharePreview = "SharePreview";
/// Developers' scene: World1's climb that ends after a few seconds, to look at the end-of-run panel.
inline constexpr std::string_view EndOfRunPreview = "EndOfRunPreview";
}  // namespace scenes

namespace objects {
inline constexpr std::string_view Canvas = "Canvas";
inline constexpr std::string_view AchievementImage = "AchievementImage";
inline constexpr std::string_view CloseButton = "CloseButton";
inline constexpr std::string_view ContinueButton = "ContinueButton";  // the end-of-run panel's
/// The end-of-run panel's button that watches the run again.
inline constexpr std::string_view WatchButton = "WatchButton";
/// The canvas that marks a record playing back.
inline constexpr std::string_view ReplayMarker = "ReplayMarker";
/// The group of a world's canvas that holds the run's own lines (quests, crystals): it comes
/// before the panels, so they cover it, and the portal's arrow keeps clear of it.
inline constexpr std::string_view RunHud = "RunHud";
/// The notice that a record asked for cannot be played.
inline constexpr std::string_view ReplayNotice = "ReplayNotice";
/// The main menu's play button (the bot presses it).
inline constexpr std::string_view PlayButton = "PlayButton";
/// The interlude's button that goes on to the next world (the bot presses it).
inline constexpr std::string_view NextWorldButton = "NextWorldButton";
/// The screen-wide tap area of a radio message (the bot presses it to read on).
inline constexpr std::string_view RadioTap = "RadioTap";
/// A platform whose root is only a holder (glass) names the child that is the platform proper:
/// pick-ups ride on it, so they go when it goes.
inline constexpr std::string_view PlatformSurface = "Surface";
}  // namespace objects

namespace paths {
inline constexpr std::string_view Localization = "Localization";
inline constexpr std::string_view AchievementsPrefix = "Achievements/";  // + achievement name
inline constexpr std::string_view SecretAchievements = "Achievements/SecretAchievements";
inline constexpr std::string_view PhotosPrefix = "Photos/";  // + world scene name
inline constexpr std::string_view PlayersPrefix = "Players/";  // + skin name
inline constexpr std::string_view DefaultPlayer = "Players/Player";
inline constexpr std::string_view RespawnAdsIcon = "Respawn/AdsIcon";
inline constexpr std::string_view RespawnLifeShield = "Respawn/LifeShield";
inline constexpr std::string_view SoundsPrefix = "Sounds/";  // + sound name: its clip
inline constexpr std::string_view Music = "Sounds/Music";     // the loop under every scene

/// Sprites by folder: the interface's pieces, the platforms, the pick-ups, the enemies and the effects.
namespace ui {
inline constexpr std::string_view AdCard = "Ui/AdCard";
inline constexpr std::string_view Album = "Ui/Album";
inline constexpr std::string_view AlbumPage = "Ui/AlbumPage";
inline constexpr std::string_view BestScoreCard = "Ui/BestScoreCard";
inline constexpr std::string_view Button = "Ui/Button";
inline constexpr std::string_view ButtonBlue = "Ui/ButtonBlue";
inline constexpr std::string_view ButtonRound = "Ui/ButtonRound";
inline constexpr std::string_view ButtonRoundBlue = "Ui/ButtonRoundBlue";
inline constexpr std::string_view ButtonRoundRed = "Ui/ButtonRoundRed";
inline constexpr std::string_view ButtonYellow = "Ui/ButtonYellow";
inline constexpr std::string_view CrystalIcon = "Ui/CrystalIcon";
inline constexpr std::string_view Header = "Ui/Header";
inline constexpr std::string_view HintBounce = "Ui/HintBounce";
inline constexpr std::string_view HintPickup = "Ui/HintPickup";
inline constexpr std::string_view HintPortal = "Ui/HintPortal";
inline constexpr std::string_view HintTap = "Ui/HintTap";
inline constexpr std::string_view HintTilt = "Ui/HintTilt";
inline constexpr std::string_view HistoryPage = "Ui/HistoryPage";
inline constexpr std::string_view IconClose = "Ui/IconClose";
inline constexpr std::string_view IconGlobe = "Ui/IconGlobe";
inline constexpr std::string_view IconHome = "Ui/IconHome";
inline constexpr std::string_view IconInfo = "Ui/IconInfo";
inline constexpr std::string_view IconLink = "Ui/IconLink";
inline constexpr std::string_view IconNewPage = "Ui/IconNewPage";
inline constexpr std::string_view IconPause = "Ui/IconPause";
inline constexpr std::string_view IconPlay = "Ui/IconPlay";
inline constexpr std::string_view IconRetry = "Ui/IconRetry";
inline constexpr std::string_view IconScore = "Ui/IconScore";
inline constexpr std::string_view IconSettings = "Ui/IconSettings";
inline constexpr std::string_view IconShare = "Ui/IconShare";
inline constexpr std::string_view IconSound = "Ui/IconSound";
inline constexpr std::string_view IconSoundOff = "Ui/IconSoundOff";
inline constexpr std::string_view IconTilt = "Ui/IconTilt";
inline constexpr std::string_view Logo = "Ui/Logo";
inline constexpr std::string_view Panel = "Ui/Panel";
inline constexpr std::string_view PanelTall = "Ui/PanelTall";
inline constexpr std::string_view PhotoFrame = "Ui/PhotoFrame";
inline constexpr std::string_view Radio = "Ui/Radio";
inline constexpr std::string_view RadioPanel = "Ui/RadioPanel";
inline constexpr std::string_view SliderFill = "Ui/SliderFill";
inline constexpr std::string_view SliderKnob = "Ui/SliderKnob";
inline constexpr std::string_view SliderTrack = "Ui/SliderTrack";
inline constexpr std::string_view Trophy = "Ui/Trophy";
}  // namespace ui
namespace platforms {
inline constexpr std::string_view Broken = "Platforms/Broken";
inline constexpr std::string_view BrokenLeft = "Platforms/BrokenLeft";
inline constexpr std::string_view BrokenRight = "Platforms/BrokenRight";
inline constexpr std::string_view Glass = "Platforms/Glass";
inline constexpr std::string_view Green = "Platforms/Green";
inline constexpr std::string_view Help = "Platforms/Help";
inline constexpr std::string_view Moved = "Platforms/Moved";
inline constexpr std::string_view Slime = "Platforms/Slime";
inline constexpr std::string_view Slime2 = "Platforms/Slime2";
inline constexpr std::string_view Slow = "Platforms/Slow";
inline constexpr std::string_view Tapering = "Platforms/Tapering";
inline constexpr std::string_view Transparent = "Platforms/Transparent";
}  // namespace platforms
namespace pickups {
inline constexpr std::string_view Crystal = "Pickups/Crystal";
inline constexpr std::string_view JetPack = "Pickups/JetPack";
inline constexpr std::string_view JetPackMini = "Pickups/JetPackMini";
inline constexpr std::string_view JumpBoots = "Pickups/JumpBoots";
inline constexpr std::string_view LifeShield = "Pickups/LifeShield";
inline constexpr std::string_view Shield = "Pickups/Shield";
}  // namespace pickups
namespace enemies {
inline constexpr std::string_view Bat = "Enemies/Bat";
inline constexpr std::string_view Blob = "Enemies/Blob";
inline constexpr std::string_view Spiky = "Enemies/Spiky";
}  // namespace enemies
namespace effects {
inline constexpr std::string_view Arrow = "Effects/Arrow";
inline constexpr std::string_view BootLeft = "Effects/BootLeft";
inline constexpr std::string_view BootRight = "Effects/BootRight";
inline constexpr std::string_view Bullet = "Effects/Bullet";
inline constexpr std::string_view Dust = "Effects/Dust";
inline constexpr std::string_view JetPackMiniOn = "Effects/JetPackMiniOn";
inline constexpr std::string_view JetPackOn = "Effects/JetPackOn";
inline constexpr std::string_view LifeShieldBadge = "Effects/LifeShieldBadge";
inline constexpr std::string_view Portal = "Effects/Portal";
inline constexpr std::string_view ShieldBubble = "Effects/ShieldBubble";
inline constexpr std::string_view Sparkle = "Effects/Sparkle";
}  // namespace effects
/// "{0}Backgrounds/Background{1}": a stage background of a world.
std::string StageBackground(std::string_view scene, int stage);
std::string Photo(std::string_view world);
std::string AchievementSprite(std::string_view name);
std::string PlayerSprite(std::string_view skin);
std::string SoundClip(std::string_view sound);
}  // namespace paths

namespace anims {
inline constexpr std::string_view PlayerJump = "PlayerJump";  // state of the character
inline constexpr std::string_view IsTeleport = "IsTeleport";  // flag of the character
inline constexpr std::string_view IsSlimeJump = "IsSlimeJump";  // flag of a platform
inline constexpr std::string_view IsBroken = "IsBroken";        // flag of a platform
inline constexpr std::string_view IsShow = "IsShow";            // flag of the album's photo
inline constexpr std::string_view IsOpen1 = "IsOpen1";
inline constexpr std::string_view IsOpen2 = "IsOpen2";
inline constexpr std::string_view IsOpen3 = "IsOpen3";
inline constexpr std::string_view IsClose1 = "IsClose1";
inline constexpr std::string_view IsClose2 = "IsClose2";
inline constexpr std::string_view IsClose3 = "IsClose3";
inline constexpr std::string_view HidePlayer = "HidePlayer";
inline constexpr std::string_view ShowPlayer = "ShowPlayer";
inline constexpr std::string_view HideButtons = "HideButtons";
inline constexpr std::string_view ShowButtons = "ShowButtons";
inline constexpr std::string_view ShowMenu = "ShowMenu";
inline constexpr std::string_view HideMenu = "HideMenu";
}  // namespace anims
