#!/usr/bin/env escript
%% -*- erlang -*-
%%! -noshell
%%
%% Drives the Erlang/OTP megaco binary (BER) codec as a black box, through
%% its documented interface only: megaco_ber_encoder:decode_message/3 and
%% encode_message/3 of version 1, with the encoding configuration [native]
%% (termination identifiers kept as their octets).
%%
%%   peer_ber.escript info
%%       "megaco VSN"; exit 0 when the application loads.
%%   peer_ber.escript reencode OUTDIR FILE...
%%       Decodes each file and encodes the message again into OUTDIR under
%%       the same base name; prints "== FILE ok" or "== FILE error REASON"
%%       (the reason on one line).

-mode(compile).

main(["info"]) ->
    ok = application:load(megaco),
    {ok, Vsn} = application:get_key(megaco, vsn),
    io:format("megaco ~s~n", [Vsn]);
main(["reencode", OutDir | Files]) ->
    ok = application:load(megaco),
    lists:foreach(
      fun(File) ->
              {ok, Bin} = file:read_file(File),
              Result =
                  case catch megaco_ber_encoder:decode_message([native], 1, Bin) of
                      {ok, Message} ->
                          case catch megaco_ber_encoder:encode_message([native], 1, Message) of
                              {ok, Out} ->
                                  ok = file:write_file(filename:join(OutDir, filename:basename(File)), Out),
                                  "ok";
                              Other -> "error " ++ one_line(Other)
                          end;
                      Other -> "error " ++ one_line(Other)
                  end,
              io:format("== ~s ~s~n", [File, Result])
      end, Files);
main(_) ->
    io:format(standard_error, "usage: peer_ber.escript info | reencode OUTDIR FILE...~n", []),
    halt(2).

one_line(Term) ->
    lists:flatten(string:replace(lists:flatten(io_lib:format("~0p", [Term])), "\n", " ", all)).
