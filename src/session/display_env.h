#pragma once
// The display environment of a replay session as one JSON object, recorded
// once per session (the "DisplayEnv" record and the manifest's
// "displayEnv"), and its one-line description. The object is a pure
// function of the platform's display facts (platform/display_facts.h):
//
//   client          {height,width}                   window and client rect read
//   displayMode     {frequency (not 0),height,width} monitor and mode read
//   dpi             {scalePct,x,y}                   always
//   monitor         {device,height,left,primary,top,width}  monitor read
//   monitorCount    integer                          always
//   virtualDesktop  {height,left,top,width}          always
//   window          {height,left,top,width}          window rect read
//   windowMaximized boolean                          a window exists
//   workArea        {height,left,top,width}          monitor read
//
// dpi is the window's own when the per-window query answered non-zero,
// else the device context's, 96 without one or for 0; scalePct is
// (dpi * 100 + 48) / 96. Without a display the object is
//   {"dpi":{"scalePct":100,"x":96,"y":96},"monitorCount":0,
//    "virtualDesktop":{"height":0,"left":0,"top":0,"width":0}}
#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "platform/display_facts.h"

// {height,[left,top,]width} of the rectangle; the origin only when asked.
nlohmann::json rectJson(const DisplayRect& rect, bool withOrigin);

// The display object of the facts, and of this machine's facts.
nlohmann::json displayEnvJson(const DisplayFacts& facts);
nlohmann::json displayEnvJson();

// "DisplayEnv", then ": monitor WxH", ", scale P%", ", window WxH" and
// ", client WxH", each when its member is an object holding the numbers;
// numbers in plain decimal with 0 written as nothing (a 0 x 0 client gives
// ", client x"). Members that are not objects are ignored.
WStr displayEnvLabel(const nlohmann::json& display);
