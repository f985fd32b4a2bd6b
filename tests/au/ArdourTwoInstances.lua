-- Run by ArdourSessionsTest in ardour-lua on the dummy audio back end: sessions as a
-- guitarist makes them, saved for ardour-export to render as a user's export does. Each
-- row makes one session, puts the chord on its tracks and saves it at once.
--
-- Arguments: the rows file, a folder for the sessions, the chord (a mono WAV) and its
-- length in samples. A row is one line:
--   id|LV2 or VST3|layout|first plug-in|second plug-in|track inputs|strict I/O 0 or 1|control|value
-- Layouts: "series" (both plug-ins on one mono track), "tracks" (one on a mono track "Gtr"
-- panned hard left, the other on "Gtr2" panned hard right), "single" (the first
-- plug-in alone) and "off" (the first plug-in alone, deactivated as the mixer strip's
-- switch does, before the control is set). The control (by its name; "-" for none) is set
-- on the first plug-in right before the save, with no pause. Each row prints
-- "ROW <id> saved <milliseconds>" for that save, then "ROW <id> made" or
-- "ROW <id> error <what>"; the script ends with "DONE".
local rowsFile, sessionsDir, chord, chordSamples = arg[1], arg[2], arg[3], tonumber (arg[4])

local rate = 48000
local superclock = 282240000 -- Ardour 7's positions per second
local tailSamples = rate // 4

local function report (id, ...)
	print (table.concat ({ "ROW", id, ... }, " "))
end

local function readFile (path, mode)
	local file = assert (io.open (path, mode or "r"))
	local text = file:read ("a")
	file:close ()
	return text
end

local function writeFile (path, text, mode)
	local file = assert (io.open (path, mode or "w"))
	file:write (text)
	file:close ()
end

local function pluginTypeOf (format)
	return format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
end

local function findPlugin (name, format)
	local wanted = pluginTypeOf (format)
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == wanted and info.name == name then return info.unique_id end
	end
	return nil
end

local function controlNamed (processor, name)
	local automatable = processor:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		if not control:isnil () and control:name () == name then return control end
	end
	return nil
end

-- Headless Ardour cannot import audio: the chord goes into the saved session as a source,
-- a region on each named track's playlist and the session range, as Ardour writes them.
local function putChordOnTracks (dir, name, tracks)
	local folder = dir:match ("([^/]+)$")
	writeFile (dir .. "/interchange/" .. folder .. "/audiofiles/chord.wav", readFile (chord, "rb"), "wb")
	local path = dir .. "/" .. name .. ".ardour"
	local text = readFile (path)
	local length = chordSamples * superclock // rate
	local range = (chordSamples + tailSamples) * superclock // rate
	local region = string.format ('muted="0" opaque="1" locked="0" video-locked="0" automatic="0" import="0" external="0" '
		.. 'sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0" '
		.. 'start="a0" length="a%d@a0" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" stretch="1" '
		.. 'shift="1" layering-index="0" envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="1" '
		.. 'fade-out-active="1" scale-amplitude="1" type="audio" first-edit="nothing" source-0="900001" '
		.. 'master-source-0="900001" channels="1"', length)
	local replaced = 0
	local function swap (pattern, replacement)
		local n
		text, n = text:gsub (pattern, replacement, 1)
		replaced = replaced + n
	end
	swap ("<Sources/>", '<Sources><Source name="chord.wav" type="audio" flags="" id="900001" captured-for="" channel="0" '
		.. 'origin="" gain="1"/></Sources>')
	swap ("<Regions/>", '<Regions><Region name="chord" whole-file="1" id="900002" ' .. region .. '/></Regions>')
	swap ("<Locations/>", string.format ('<Locations><Location id="900004" name="session" start="a0" end="a%d" '
		.. 'flags="IsSessionRange" locked="0" timestamp="1" cue="0"/></Locations>', range))
	for k, track in ipairs (tracks) do
		swap ('(<Playlist id="%d+" name="' .. track .. '" type="audio"[^>]*)/>', function (head)
			return head .. '><Region name="chord.' .. k .. '" whole-file="0" id="' .. (900010 + k) .. '" ' .. region
				.. '/></Playlist>'
		end)
	end
	writeFile (path, text)
	return replaced == 3 + #tracks
end

local function newTrack (name, inputs, strict)
	local track = Session:new_audio_track (inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true):front ()
	track:set_strict_io (strict)
	return track
end

local function insert (track, uid, format, index)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, uid, pluginTypeOf (format), "")
	if plugin:isnil () then return nil end
	track:add_processor_by_index (plugin, index, nil, true)
	return plugin
end

local function runRow (id, format, layout, first, second, inputs, strict, controlName, value)
	local dir = sessionsDir .. "/" .. id
	if not create_session (dir, id, rate) then return "no new session" end
	local firstUid, secondUid = findPlugin (first, format), findPlugin (second, format)
	if not firstUid or not secondUid then close_session (); return "Ardour does not list the " .. format .. " plug-ins" end

	local tracks = { "Gtr" }
	local gtr = newTrack ("Gtr", inputs, strict)
	local plugin = insert (gtr, firstUid, format, 0)
	local placed = plugin ~= nil
	if layout == "series" then
		placed = placed and insert (gtr, secondUid, format, 1) ~= nil
	elseif layout == "tracks" then
		local gtr2 = newTrack ("Gtr2", inputs, strict)
		placed = placed and insert (gtr2, secondUid, format, 0) ~= nil
		gtr:pan_azimuth_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
		gtr2:pan_azimuth_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
		tracks[2] = "Gtr2"
	end
	if not placed then close_session (); return "a plug-in does not instantiate" end

	if layout == "off" then plugin:deactivate () end
	if controlName ~= "-" then
		local control = controlNamed (plugin, controlName)
		if not control then close_session (); return "no control named " .. controlName end
		control:set_value (value, PBD.GroupControlDisposition.NoGroup)
	end
	local before = ARDOUR.LuaAPI.monotonic_time ()
	Session:save_state ("", false, false, false, false, false)
	report (id, "saved", string.format ("%.1f", (ARDOUR.LuaAPI.monotonic_time () - before) / 1000))
	close_session ()
	if not putChordOnTracks (dir, id, tracks) then return "the chord could not be put on the tracks" end
	return nil
end

AudioEngine:set_backend ("None (Dummy)", "", "")
for line in io.lines (rowsFile) do
	local id, format, layout, first, second, inputs, strict, control, value =
		line:match ("^([^|]+)|([^|]+)|([^|]+)|([^|]+)|([^|]+)|(%d)|(%d)|([^|]+)|([^|]+)$")
	if id then
		local failure = runRow (id, format, layout, first, second, tonumber (inputs), strict == "1", control, tonumber (value))
		report (id, failure and ("error " .. failure) or "made")
	end
end
print ("DONE")
