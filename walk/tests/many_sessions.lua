-- The many-sessions load run's requests for wrk, one connection a thread so that each answer is
-- known to answer the request its thread sent last: the sessions of the sessions file (one a
-- line: token, 1 when the session saves user lists) taken in turn by all threads, so that the
-- requests of one session run side by side; a mix of the home page, searches, list pages,
-- profiles, the user lists' guide and list saves (a list drawn, then saved by the thread's next
-- request), and (when args[3] is "1") a new visitor in every 25th request; args[4] is the number
-- of threads. Each answer of 200 must be a whole page of the session asked, the page the request
-- asked for and not the database panel (every session has its database; a new visitor has none).
-- The counts, the titles of the saved lists and a few wrong pages go to the results file (args[2]),
-- the first wrong pages of each thread whole beside it.
local threads = {}

-- Only the thread being set up is touched here: the threads set up before it already run.
function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end

function init(args)
  sessions = {}
  for line in io.lines(args[1]) do
    local token, saver = line:match("^(%S+)\t(%d)$")
    if token then table.insert(sessions, {token = token, saver = saver == "1"}) end
  end
  results = args[2]
  newcomers = args[3] == "1"
  threads_count = tonumber(args[4])
  turn = 0
  statuses = {}
  empty, not_page, wrong, saves = 0, 0, 0, 0
  saved = {}
  examples = {}
  pending = nil
  follow = nil
end

-- A search that finds companies in the demonstration edition of 40 companies ("DEMO" finds none there).
local words = {"511893"}
local saved_pattern = "\209\129\208\191\208\184\209\129\208\190\208\186 \209\129\208\190\209\133\209\128\208\176\208\189\208\181\208\189 \208\191\208\190\208\180 \208\184\208\188\208\181\208\189\208\181\208\188 %- (t%d+x%d+)"

function request()
  if follow then
    pending, follow = follow, nil
    return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
                      "SSr=" .. pending.token .. "&" .. pending.fields)
  end
  turn = turn + 1
  local n = turn * threads_count + id
  local s = sessions[n % #sessions + 1]
  local kind = (math.floor(n / #sessions) + n % #sessions) % 10
  local fields, zone
  if newcomers and n % 25 == 0 then
    pending = {kind = "new"}
    return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, "usr_data=HOME")
  elseif kind == 0 or kind == 9 or (kind == 7 and not s.saver) then
    fields, zone = "usr_data=HOME", ""
  elseif kind <= 2 then
    fields, zone = "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" .. words[n % #words + 1], "LIST"
  elseif kind == 3 then
    fields, zone = "usr_data=ALL_Cmp", "LIST"
  elseif kind == 4 then
    fields, zone = "usr_data=NextPg&ZONE=LIST", "LIST"
  elseif kind <= 6 then
    fields, zone = "usr_data=VCo(DEMO," .. (n % 40 + 1) .. ",)", "PROFILE"
  elseif kind == 7 then
    -- A list drawn, then saved by this thread's next request.
    fields, zone = "usr_data=ALL_Cmp", "LIST"
  else
    fields, zone = "usr_data=ULIST", "ULIST"
  end
  pending = {kind = zone, token = s.token, fields = fields, then_save = kind == 7 and s.saver}
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
                    "SSr=" .. s.token .. "&" .. fields)
end

local function note(why, body)
  wrong = wrong + 1
  if #examples < 2 then
    local zone = body:match('NAME="ZONE" VALUE="([^"]*)"') or "none"
    local text = body:gsub("<[^>]*>", " "):gsub("%s+", " ")
    local keep = io.open(results .. ".wrong" .. id .. "-" .. #examples, "w")
    if keep then keep:write(pending.fields or "", "\n", body) keep:close() end
    table.insert(examples, why .. " [" .. (pending.fields or "new visitor") .. "] zone '" .. zone .. "' " ..
                 #body .. " bytes: " .. text:sub(1, 240))
  end
end

local function answer(status, headers, body)
  statuses[status] = (statuses[status] or 0) + 1
  if status ~= 200 or pending == nil then return end
  if body == nil or #body == 0 then
    empty = empty + 1
    return
  end
  if not body:find("</[Hh][Tt][Mm][Ll]>") then
    not_page = not_page + 1
    return
  end
  if pending.kind == "new" then
    if not body:find("SSr.value='", 1, true) then note("no session", body) end
    return
  end
  if body:find("dbStck_n", 1, true) then return note("panel", body) end
  if not body:find("SSr.value='" .. pending.token .. "'", 1, true) then return note("other session", body) end
  if pending.kind == "save" then
    local title = body:match(saved_pattern)
    if title then saved[title] = true else note("not saved", body) end
  elseif not body:find('NAME="ZONE" VALUE="' .. pending.kind .. '"', 1, true) then
    note("zone", body)
  elseif pending.then_save then
    local list = body:match('NAME="CHFL" VALUE="([^"]+)"')
    if list then
      saves = saves + 1
      follow = {kind = "save", token = pending.token,
                fields = "usr_data=SAVELIST(t" .. id .. "x" .. saves .. ",by_mnu)&ZONE=LIST&CHFL=" .. list}
    else
      note("no list", body)
    end
  end
end

-- A fault of this script counts as a wrong answer, not as a stop of wrk.
function response(status, headers, body)
  local ok, fault = pcall(answer, status, headers, body)
  if not ok then
    wrong = wrong + 1
    if #examples < 2 then table.insert(examples, "script: " .. tostring(fault)) end
  end
end

function done(summary, latency, requests)
  local out = io.open(threads[1]:get("results"), "w")
  local total = {}
  local all = {empty = 0, not_page = 0, wrong = 0}
  for _, thread in ipairs(threads) do
    for status, count in pairs(thread:get("statuses")) do total[status] = (total[status] or 0) + count end
    for key, _ in pairs(all) do all[key] = all[key] + thread:get(key) end
    for title, _ in pairs(thread:get("saved")) do out:write("saved\t", title, "\n") end
    for _, example in ipairs(thread:get("examples")) do out:write("example\t", example, "\n") end
  end
  for status, count in pairs(total) do out:write("status\t", status, "\t", count, "\n") end
  for key, count in pairs(all) do out:write(key, "\t", count, "\n") end
  out:write("requests\t", summary.requests, "\n")
  out:write("duration_us\t", summary.duration, "\n")
  out:write("p50_us\t", latency:percentile(50), "\n")
  out:write("p99_us\t", latency:percentile(99), "\n")
  out:write("errors\t", summary.errors.connect + summary.errors.read + summary.errors.write, "\n")
  out:write("timeouts\t", summary.errors.timeout, "\n")
  out:close()
end
