// What platform/services owns: the interfaces of the outside services the game uses, and the
// small engine-side pieces around them (settings, the log, device facts, the in-memory and
// recording stand-ins that tests and headless runs install). The real implementations live in
// backends/; app/app_services.cpp installs one of each; the engine hands them out.
//
//   interface            reached through                     implementation in backends/
//   PreferenceStore      Engine::preferences()               SqlitePreferenceStore
//   Ads                  Engine::Get<Ads>()                  LocalAdNetwork
//   Analytics            Engine::analytics()                 LocalAnalytics
//   Social               Engine::social()                    LocalSocial
//   Notifications        Engine::Get<Notifications>()        LocalNotifications
//   DailyRewardCalendar  Engine::Get<DailyRewardCalendar>()  LocalDailyRewardCalendar
//   WebDownloader        Engine::Get<WebDownloader>()        CurlWebDownloader
//   ZipExtractor         Engine::Get<ZipExtractor>()         LibzipExtractor
//   ImageDecoder         Engine::Get<ImageDecoder>()         ImageDecoders (PNG and JPEG)
//   FileSystem           Engine::Get<FileSystem>()           LocalFileSystem
//   UrlOpener            Engine::urlOpener()                 DesktopUrlOpener
//
// Completion callbacks always arrive on the main thread, on a later frame (MainThreadQueue).
// Include this header to see them all; a file that uses one service includes that one's header.
#pragma once

#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/daily_reward_calendar.h"
#include "platform/services/file_system.h"
#include "platform/services/image_decoder.h"
#include "platform/services/notifications.h"
#include "platform/services/preference_store.h"
#include "platform/services/social.h"
#include "platform/services/url_opener.h"
#include "platform/services/web_downloader.h"
#include "platform/services/zip_extractor.h"
